// Time travel and the workbench's pauses, in both executors: a run put back to an earlier point
// goes on to the same end as a run never put back; breakpoints, the watch and the end of a loop
// pause at the counts the plain stepper reaches them, for the same reasons.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/run_control.h"
#include "system/system.h"
#include "tests/executor_run.h"
#include "tests/paused_runs.h"

namespace {

using Executor = RunResult (*)(void);

const char* nameOf(Executor executor) {
    return executor == runCodePlain ? "plain" : "fast";
}

void expectSameEnd(const ExecutorOutcome& expected, const ExecutorOutcome& got,
                   const std::string& what) {
    EXPECT_EQ(expected.output, got.output) << what;
    EXPECT_EQ(expected.end, got.end) << what;
    EXPECT_EQ(expected.steps, got.steps) << what;
    EXPECT_EQ(0, memcmp(&expected.state, &got.state, sizeof got.state)) << what;
}

// The run as `run` makes it, with the host yielding at every poll: each poll made from the run's
// loop, the executor going back in where it left off.
template <typename Run> auto yielding(Run run) {
    aptSetRunYields(true);
    auto outcome = run();
    aptSetRunYields(false);
    return outcome;
}

// Everything a run leaves, every poll of it included (its reason, count and next position).
void expectSameRun(const ExecutorOutcome& expected, const ExecutorOutcome& got,
                   const std::string& what) {
    expectSameEnd(expected, got, what);
    EXPECT_EQ(expected.seen, got.seen) << what;
    EXPECT_EQ(expected.nextAtStop, got.nextAtStop) << what;
}

// Where a case keeps its snapshot and where it rewinds: after so many commands (0: the run's
// start), at polls asked for there; or, with `intervalPolls`, at the keepAt-th and rewindAt-th
// polls of the run's own interval (before a loop done at once, in the fast executor).
struct RewindCase {
    u64 keepAt, rewindAt;
    bool intervalPolls;
};

ExecutorHost rewindingHost(Rewinder& rewinder, const RewindCase& at) {
    ExecutorHost host;
    host.setUp = [at] {
        if (!at.intervalPolls) aptRequestRunPoll(at.keepAt ? at.keepAt : at.rewindAt);
    };
    host.runStarts = [&rewinder, at] {
        if (at.keepAt == 0) rewinder.keep(0);
    };
    host.poll = [&rewinder, at](const PollSeen& poll) {
        u64 n = ++rewinder.polls;
        bool keepHere = at.intervalPolls ? n == at.keepAt : poll.commands == at.keepAt;
        bool rewindHere = at.intervalPolls ? n == at.rewindAt : poll.commands == at.rewindAt;
        if (!rewinder.kept && keepHere) {
            rewinder.keep(poll.commands);
            if (!at.intervalPolls) aptRequestRunPoll(at.rewindAt - at.keepAt);
        } else if (rewinder.kept && !rewinder.rewound && rewindHere) {
            rewinder.rewind();
        }
        return true;
    };
    return host;
}

// Each bench program, put back once from a later poll to an earlier one (or to its start), ends
// exactly as the run that was never put back: its output, state and count; yielding at every poll,
// it polls as it does without.
TEST(RunRewind, GoesOnToTheEndOfTheRunNeverPutBack) {
    const u64 limit = 1500000;
    const RewindCase cases[] = {
        {0, 1000, false},        {0, 1400000, false}, {5, 70000, false},
        {131075, 327687, false}, {1, 3, true},        {2, 5, true},
    };
    int rewound = 0;
    for (const BenchStart& bench : benchStarts()) {
        for (Executor executor : {runCodePlain, runCodeFast}) {
            ExecutorOutcome whole = executorRun(executor, bench.state, limit);
            for (const RewindCase& at : cases) {
                std::string what = bench.name + " " + nameOf(executor) + " kept at " +
                                   std::to_string(at.keepAt) + ", rewound at " +
                                   std::to_string(at.rewindAt) +
                                   (at.intervalPolls ? " (interval polls)" : "");
                Rewinder rewinder;
                ExecutorOutcome putBack =
                    executorRunWith(executor, bench.state, limit, rewindingHost(rewinder, at));
                if (!rewinder.rewound) continue; // the run ended (or polled less) before it
                rewound++;
                expectSameEnd(whole, putBack, what);
                Rewinder again;
                expectSameRun(putBack, yielding([&] {
                                  return executorRunWith(executor, bench.state, limit,
                                                         rewindingHost(again, at));
                              }),
                              what + ", yielding");
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(rewound, 100); // most runs reach both points
}

// A run whose host yields at every poll polls at the same counts, stops at the same poll and step
// limit and leaves the same output and state as one whose host never yields: interval polls (in the
// fast executor, before loops and nests done at once too), polls asked after a few commands or
// after every one, a stop at a poll.
TEST(RunYield, GoesOnExactlyAsARunThatNeverYields) {
    struct Case {
        u64 limit, stopAtPoll;
        std::vector<u64> plan;
    };
    const Case cases[] = {
        {1500000, 0, {}},
        {1500000, 4, {}},
        {300000, 0, {7, 65535, 3, 100000, 1, 1, 65537}},
        {20000, 15000, std::vector<u64>(15000, 1)},
    };
    auto expectSame = [](Executor executor, const BenchStart& bench, const Case& c) {
        std::string what = bench.name + " " + nameOf(executor) + " limit " +
                           std::to_string(c.limit) + ", polls asked after " +
                           std::to_string(c.plan.empty() ? 0 : c.plan[0]) + " and " +
                           std::to_string(c.plan.size() - (c.plan.empty() ? 0 : 1)) + " more";
        auto run = [&] {
            return executorRun(executor, bench.state, c.limit, c.stopAtPoll, c.plan);
        };
        expectSameRun(run(), yielding(run), what);
    };
    for (const BenchStart& bench : benchStarts()) {
        for (Executor executor : {runCodePlain, runCodeFast})
            for (const Case& c : cases)
                expectSame(executor, bench, c);
        // One poll asked early, the interval's polls after it at counts off its multiples: some
        // fall right where the room before them ends at a loop done at once.
        for (u64 first = 1; first <= 200; first++)
            expectSame(runCodeFast, bench, Case{200000, 0, {first}});
        if (HasFailure()) return;
    }
}

// Both executors pause at the same counts for the same reasons, with the same state, each as it
// does with the host yielding at every poll, and each pause of the plain stepper leaves what a run
// with a step limit of its count leaves (the first few are checked so).
void expectSamePauses(const ProgramState& start, u64 limit, const PauseSettings& settings,
                      const std::string& what) {
    const size_t most = 3000;
    PausedRun plainRun = pausesOf(runCodePlain, start, limit, settings, most);
    PausedRun fastRun = pausesOf(runCodeFast, start, limit, settings, most);
    expectSamePausedRuns(plainRun, fastRun, what);
    for (Executor executor : {runCodePlain, runCodeFast}) {
        PausedRun yielded =
            yielding([&] { return pausesOf(executor, start, limit, settings, most); });
        const PausedRun& whole = executor == runCodePlain ? plainRun : fastRun;
        std::string how = what + ", " + nameOf(executor) + " yielding";
        expectSamePausedRuns(whole, yielded, how);
        expectSameRun(whole.outcome, yielded.outcome, how);
    }
    const std::vector<Pause>& plain = plainRun.pauses;
    for (size_t i = 0; i < plain.size() && i < 3; i++) {
        u64 count = plain[i].poll.commands;
        if (count == 0) continue;
        ExecutorOutcome limited = executorRun(runCodePlain, start, count);
        ASSERT_EQ(limited.end, RUN_STEP_LIMIT) << what;
        ASSERT_EQ(0, memcmp(&limited.state, &plain[i].state, sizeof limited.state))
            << what << ", pause " << i << " against a step limit of " << count;
        ASSERT_EQ(limited.output.size(), plain[i].output) << what;
    }
}

// What the plain stepper, stepped one command at a time, has at each count: the position of the
// next command, the pointer, the cell there, the depth and a watched cell. Ends at the last count
// before which a command is carried out.
struct TracePoint {
    s32 next, pointer, here, depth, watched;
};

TracePoint traceNow(s32 next, s32 cell) {
    s32 p = program.cellPointer;
    return TracePoint{next, p, p < TAPE_SIZE ? program.cells[p] : 0, program.loopDepth,
                      cell >= 0 && cell < TAPE_SIZE ? program.cells[cell] : 0};
}

std::vector<TracePoint> traceOf(const ProgramState& start, u64 limit, s32 cell) {
    std::vector<TracePoint> trace;
    ExecutorHost host;
    host.setUp = [] { aptRequestRunPoll(1); };
    host.runStarts = [&] { trace.push_back(traceNow(0, cell)); };
    host.poll = [&](const PollSeen& poll) {
        trace.push_back(traceNow(poll.next, cell));
        aptRequestRunPoll(1);
        return true;
    };
    executorRunWith(runCodePlain, start, limit, host);
    return trace;
}

std::vector<u64> countsOf(const std::vector<Pause>& pauses) {
    std::vector<u64> counts;
    counts.reserve(pauses.size());
    for (const Pause& pause : pauses)
        counts.push_back(pause.poll.commands);
    return counts;
}

ProgramState codeState(const char* code) {
    ProgramState state;
    memset(&state, 0, sizeof state);
    strcpy(state.code, code);
    state.codeLength = (s32)strlen(code);
    state.loopDepth = -1;
    return state;
}

// Short programs with every shortcut of the fast executor: runs, stretches, loops in closed form,
// scans, loops done pass after pass (printing, shifting), nests, runs of brackets, a stack that
// empties.
const char* const shortPrograms[] = {
    "++++[>+++[>++<-]<-]>>;",
    "+++++[->+>++<<]>>[<]>;",
    "++[>+<-]>[-<+>]<+++[.-]",
    ">+>+>+>+<<<<[>]<[-<]>>;",
    "+++[>++[>+<-]<-]>>[-]+++[>+>+<<-]",
    "+++[>>+<<-]>>[<+>-]+++[;-]",
    "++++[>++<-]>[>+>+<<-]>[-<+>]",
    "+[>+<-]>>+++[<<+>>-]<<[[[-]]]]]+",
    "+++[>+>++>+++<<<-]>>>[<]>[>+>]",
    "++>+++[<+[>>+<<-]>-]>>;",
};

// Bench programs, each up to this many commands.
const u64 BENCH_LIMIT = 300000;

// A breakpoint pauses the run before every arrival at its command (the plain stepper's counts
// where it is the next), in both executors, with the state the plain stepper has there; each
// single position of the short programs, pairs of them, and a few of each bench program's.
TEST(RunBreakpoints, PauseAtEveryArrivalAtTheExactCount) {
    for (const char* code : shortPrograms) {
        ProgramState start = codeState(code);
        std::vector<TracePoint> trace = traceOf(start, 100000, 0);
        s32 length = (s32)strlen(code);
        for (s32 at = 0; at < length; at++) {
            PauseSettings settings;
            settings.breakpoints = {(u32)at};
            if (at % 3 == 1) settings.breakpoints.push_back((u32)(length - 1 - at / 2));
            std::string what = std::string(code) + " breakpoint at " + std::to_string(at);
            std::vector<u64> expected;
            for (size_t n = 0; n < trace.size(); n++)
                for (u32 marked : settings.breakpoints)
                    if (trace[n].next == (s32)marked) expected.push_back(n);
            std::vector<Pause> pauses =
                pausesOf(runCodePlain, start, 100000, settings, 100000).pauses;
            EXPECT_EQ(expected, countsOf(pauses)) << what;
            for (const Pause& pause : pauses)
                ASSERT_EQ(pause.poll.reason, APT_POLL_BREAKPOINT) << what;
            expectSamePauses(start, 100000, settings, what);
            if (HasFailure()) return;
        }
    }
    for (const BenchStart& bench : benchStarts()) {
        s32 length = bench.state.codeLength;
        PauseSettings moving; // a poll asked inside the first loops, breakpoints set there
        moving.askEvery = 1000;
        moving.moved = {(u32)length / 4, (u32)length / 2};
        expectSamePauses(bench.state, BENCH_LIMIT, moving, bench.name + " breakpoints set later");
        for (s32 at : {0, length / 5, length / 3, length / 2, length - 1}) {
            PauseSettings settings;
            settings.breakpoints = {(u32)at};
            expectSamePauses(bench.state, BENCH_LIMIT, settings,
                             bench.name + " breakpoint at " + std::to_string(at));
            if (HasFailure()) return;
        }
    }
}

// The watch pauses right after every command that changes the watched cell (or brings the pointer
// to it from another cell), at the plain stepper's counts stepped one command at a time, in both
// executors alike; cells on either side of the pointer's path, at the tape's end and past it.
TEST(RunWatch, PausesRightAfterEveryChangeTheCommandsMake) {
    const s32 cells[] = {0, 1, 2, 3, 4, 499, 500};
    for (const char* code : shortPrograms) {
        ProgramState start = codeState(code);
        for (AptWatchKind kind : {APT_WATCH_CHANGE, APT_WATCH_POINTER}) {
            for (s32 cell : cells) {
                std::vector<TracePoint> trace = traceOf(start, 100000, cell);
                std::vector<u64> expected;
                for (size_t n = 1; n < trace.size(); n++) {
                    bool changed = kind == APT_WATCH_CHANGE
                                       ? trace[n].watched != trace[n - 1].watched
                                       : trace[n].pointer == cell && trace[n - 1].pointer != cell;
                    if (changed) expected.push_back(n);
                }
                PauseSettings settings;
                settings.watch = kind;
                settings.cell = cell;
                std::string what = std::string(code) +
                                   (kind == APT_WATCH_CHANGE ? " cell " : " pointer at ") +
                                   std::to_string(cell);
                EXPECT_EQ(expected,
                          countsOf(pausesOf(runCodePlain, start, 100000, settings, 100000).pauses))
                    << what;
                expectSamePauses(start, 100000, settings, what);
                if (HasFailure()) return;
            }
        }
    }
    for (const BenchStart& bench : benchStarts()) {
        for (AptWatchKind kind : {APT_WATCH_CHANGE, APT_WATCH_POINTER}) {
            for (s32 cell : {0, 2, 7, 499}) {
                PauseSettings settings;
                settings.watch = kind;
                settings.cell = cell;
                expectSamePauses(bench.state, BENCH_LIMIT, settings,
                                 bench.name + (kind == APT_WATCH_CHANGE ? " cell " : " pointer ") +
                                     std::to_string(cell));
                if (HasFailure()) return;
            }
        }
    }
}

// Run to the end of the loop: the run pauses right after a "]" that ends its loop and leaves the
// depth below the one asked for (asked again at each such pause here), in both executors alike.
TEST(RunLoopEnd, PausesRightAfterTheLoopBelowTheDepthEnds) {
    for (const char* code : shortPrograms) {
        ProgramState start = codeState(code);
        std::vector<TracePoint> trace = traceOf(start, 100000, 0);
        for (s32 depth : {0, 1, 2, 3}) {
            std::vector<u64> expected;
            for (size_t n = 1; n < trace.size(); n++) {
                const TracePoint& before = trace[n - 1];
                bool leaves = start.code[before.next] == ']' &&
                              (before.here == 0 || before.depth >= LOOP_STACK_SIZE);
                if (leaves && trace[n].depth < depth) expected.push_back(n);
            }
            PauseSettings settings;
            settings.depth = depth;
            std::string what = std::string(code) + " below depth " + std::to_string(depth);
            EXPECT_EQ(expected,
                      countsOf(pausesOf(runCodePlain, start, 100000, settings, 100000).pauses))
                << what;
            expectSamePauses(start, 100000, settings, what);
            if (HasFailure()) return;
        }
    }
    for (const BenchStart& bench : benchStarts()) {
        for (s32 depth : {0, 1, 2, 5}) {
            PauseSettings settings;
            settings.depth = depth;
            expectSamePauses(bench.state, BENCH_LIMIT, settings,
                             bench.name + " below depth " + std::to_string(depth));
            if (HasFailure()) return;
        }
    }
}

// A depth asked once holds until the run pauses for it, then no more; a rewind forgets it.
TEST(RunLoopEnd, TheDepthAskedForHoldsUntilItsPause) {
    const ProgramState start = codeState("+++[>++[>+<-]<-]++[>+<-]");
    for (Executor executor : {runCodePlain, runCodeFast}) {
        ExecutorHost once;
        once.setUp = [] { aptRequestRunPollBelowDepth(1); };
        ExecutorOutcome run = executorRunWith(executor, start, 0, once);
        ASSERT_EQ(run.seen.size(), 1u) << nameOf(executor);
        EXPECT_EQ(run.seen[0], (PollSeen{APT_POLL_LOOP_END, 19, 13})) << nameOf(executor);

        Rewinder rewinder;
        ExecutorHost forgotten = once;
        forgotten.setUp = [] {
            aptRequestRunPollBelowDepth(1);
            aptRequestRunPoll(5);
        };
        forgotten.runStarts = [&] { rewinder.keep(0); };
        forgotten.poll = [&](const PollSeen&) {
            if (!rewinder.rewound) rewinder.rewind();
            return true;
        };
        run = executorRunWith(executor, start, 0, forgotten);
        ASSERT_EQ(run.seen.size(), 1u) << nameOf(executor);
        EXPECT_EQ(run.seen[0], (PollSeen{APT_POLL_ASKED, 5, 5})) << nameOf(executor);
    }
}

// Where several reasons fall on one count, one poll gives the first of breakpoint, watch, loop
// end, asked: a poll asked after every command meets each pause of the others.
TEST(RunPauses, OnePollPerCountForTheFirstReason) {
    for (const char* code : shortPrograms) {
        ProgramState start = codeState(code);
        PauseSettings settings;
        settings.breakpoints = {2, 5};
        settings.watch = APT_WATCH_CHANGE;
        settings.cell = 1;
        settings.depth = 1;
        settings.askEvery = 1;
        std::vector<Pause> pauses = pausesOf(runCodePlain, start, 100000, settings, 100000).pauses;
        std::vector<TracePoint> trace = traceOf(start, 100000, 1);
        ASSERT_EQ(pauses.size(), trace.size() - 1) << code; // one poll at each count from 1
        for (size_t i = 0; i < pauses.size(); i++) {
            u64 n = i + 1;
            ASSERT_EQ(pauses[i].poll.commands, n) << code;
            const TracePoint& before = trace[n - 1];
            AptPollReason expected = APT_POLL_ASKED;
            if (start.code[before.next] == ']' && before.here == 0 && trace[n].depth < 1)
                expected = APT_POLL_LOOP_END;
            if (trace[n].watched != before.watched) expected = APT_POLL_WATCH;
            if (trace[n].next == 2 || trace[n].next == 5) expected = APT_POLL_BREAKPOINT;
            EXPECT_EQ(pauses[i].poll.reason, expected) << code << " after " << n;
        }
        expectSamePauses(start, 100000, settings, std::string(code) + " with every reason");
        if (HasFailure()) return;
    }
}

} // namespace

namespace {

// Held pauses (a replay's): the runs see no breakpoint and no watch, in both executors, and carry
// out what they would with none set; let go, they pause again.
TEST(RunPauses, HeldPausesPauseNothing) {
    ProgramState start = codeState("+++[>+<-]>;");
    PauseSettings settings;
    settings.breakpoints = {4};
    settings.watch = APT_WATCH_CHANGE;
    settings.cell = 1;
    for (auto run : {runCodePlain, runCodeFast}) {
        aptHoldPauses(true);
        PausedRun held = pausesOf(run, start, 100000, settings, 100000);
        aptHoldPauses(false);
        EXPECT_TRUE(held.pauses.empty());
        EXPECT_EQ(held.outcome.output, "3");
        EXPECT_FALSE(pausesOf(run, start, 100000, settings, 100000).pauses.empty());
    }
}

} // namespace
