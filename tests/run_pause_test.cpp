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
