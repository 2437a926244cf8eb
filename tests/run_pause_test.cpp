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

// Keeps a snapshot of the whole state (and the output so far) once, and puts the run back to it
// once, later.
struct Rewinder {
    SystemSnapshot system;
    PlatformSnapshot platform;
    size_t output = 0;
    u64 keptAt = 0;
    u64 polls = 0;
    bool kept = false, rewound = false;

    void keep(u64 commands) {
        systemSave(&system);
        platformSave(platform);
        output = executorOutputSoFar().size();
        keptAt = commands;
        kept = true;
    }
    void rewind() {
        systemRestore(&system);
        platformRestore(platform);
        executorOutputSoFar().resize(output);
        aptRewindRun(keptAt);
        rewound = true;
    }
};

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
// exactly as the run that was never put back: its output, state and count.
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
                if (HasFailure()) return;
            }
        }
    }
    EXPECT_GT(rewound, 100); // most runs reach both points
}

} // namespace

namespace {

// ---- Pauses: what may pause a run, set before it starts.

struct PauseSettings {
    std::vector<u32> breakpoints;
    AptWatchKind watch = APT_WATCH_NONE;
    s32 cell = 0;
    s32 depth = INT32_MIN;  // the depth to pause below, asked again at each loop-end pause; none
    u64 askEvery = 0;       // a poll asked after so many commands, at the start and each pause
    std::vector<u32> moved; // at the first pause, the breakpoints are cleared and these set
};

// A pause of a run (a poll for any reason but the interval) and what the run had left there.
struct Pause {
    PollSeen poll;
    ProgramState state;
    size_t output;
};

// The pauses of a run with `settings`, up to `most` of them (then the run is stopped).
std::vector<Pause> pausesOf(Executor executor, const ProgramState& start, u64 limit,
                            const PauseSettings& settings, size_t most) {
    std::vector<Pause> pauses;
    ExecutorHost host;
    host.setUp = [&] {
        for (u32 position : settings.breakpoints)
            aptSetBreakpoint(position, true);
        aptSetWatch(settings.watch, settings.cell);
        if (settings.depth != INT32_MIN) aptRequestRunPollBelowDepth(settings.depth);
        if (settings.askEvery) aptRequestRunPoll(settings.askEvery);
    };
    host.poll = [&](const PollSeen& poll) {
        if (poll.reason == APT_POLL_INTERVAL) return true;
        pauses.push_back(Pause{poll, program, executorOutputSoFar().size()});
        if (pauses.size() == 1 && !settings.moved.empty()) {
            aptClearBreakpoints();
            for (u32 position : settings.moved)
                aptSetBreakpoint(position, true);
        }
        if (poll.reason == APT_POLL_LOOP_END) aptRequestRunPollBelowDepth(settings.depth);
        if (settings.askEvery) aptRequestRunPoll(settings.askEvery);
        return pauses.size() < most;
    };
    executorRunWith(executor, start, limit, host);
    return pauses;
}

std::string describePause(const PollSeen& poll) {
    static const char* const reasons[] = {"interval", "asked", "breakpoint", "loop end", "watch"};
    return std::string(reasons[poll.reason]) + " after " + std::to_string(poll.commands) +
           " before " + std::to_string(poll.next);
}

// Both executors pause at the same counts for the same reasons, with the same state, and each
// pause of the plain stepper leaves what a run with a step limit of its count leaves (the first
// few are checked so).
void expectSamePauses(const ProgramState& start, u64 limit, const PauseSettings& settings,
                      const std::string& what) {
    const size_t most = 3000;
    std::vector<Pause> plain = pausesOf(runCodePlain, start, limit, settings, most);
    std::vector<Pause> fast = pausesOf(runCodeFast, start, limit, settings, most);
    ASSERT_EQ(plain.size(), fast.size()) << what;
    for (size_t i = 0; i < plain.size(); i++) {
        std::string at = what + ", pause " + std::to_string(i) + ": " +
                         describePause(plain[i].poll) + " / " + describePause(fast[i].poll);
        ASSERT_EQ(plain[i].poll, fast[i].poll) << at;
        ASSERT_EQ(0, memcmp(&plain[i].state, &fast[i].state, sizeof plain[i].state)) << at;
        ASSERT_EQ(plain[i].output, fast[i].output) << at;
    }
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
            std::vector<Pause> pauses = pausesOf(runCodePlain, start, 100000, settings, 100000);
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

} // namespace
