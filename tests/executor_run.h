// Runs one executor from a given Program state with a host whose poll can stop the run at its Nth
// call, and captures everything the run leaves: the output bytes, the state, the commands carried
// out, how it ended and the polls. For comparing the fast executor with the plain stepper.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/run_control.h"
#include "system/interpreter/interpreter.h"
#include "system/program/state.h"
#include "system/system.h"

// One poll of a run: why, after how many commands, and the position carried out next.
struct PollSeen {
    AptPollReason reason;
    u64 commands;
    s32 next;
    bool operator==(const PollSeen& other) const {
        return reason == other.reason && commands == other.commands && next == other.next;
    }
};

struct ExecutorOutcome {
    std::string output;
    ProgramState state;
    u64 steps;       // commands carried out
    bool reachedEnd; // the run reached the end mark
    RunEnd end;
    u64 polls;
    bool pollStopped; // the run ended because the poll said stop
    s32 nextAtStop;   // and the position of the command it would have carried out next; else -1
    std::vector<PollSeen> seen; // every poll, in order
};

// The fast executor with the native code handed to it, where this machine has it (else the fast
// executor alone). Where POCKETBF_TEST_NATIVE is set in the environment, the native code is handed
// to every fast run of the process: the fast executor's tests run again over it.
RunResult runCodeNative(void);

// stepLimit 0: no limit; stopAtPoll 0: the poll never says stop. pollPlan: the host asks for the
// first poll after pollPlan[0] commands, and at poll k for the next after pollPlan[k] (as a host
// stepping the run does).
ExecutorOutcome executorRun(RunResult (*executor)(void), const ProgramState& start, u64 stepLimit,
                            u64 stopAtPoll = 0, const std::vector<u64>& pollPlan = {});

// What the host does when the run starts (before it, `setUp` sets the breakpoints, the watch and
// the requests), and at each poll it is told about: false stops the run.
struct ExecutorHost {
    std::function<void()> setUp;
    std::function<void()> runStarts;
    std::function<bool(const PollSeen&)> poll;
};

// The run with that host; the breakpoints and the watch are cleared first.
ExecutorOutcome executorRunWith(RunResult (*executor)(void), const ProgramState& start,
                                u64 stepLimit, const ExecutorHost& host);

// At a poll or the run's start, within executorRunWith: the output captured so far, which a host
// that rewinds the run cuts back to what it was at the point rewound to.
std::string& executorOutputSoFar(void);

// Keeps a snapshot of the whole state (and the output so far) at a poll or the run's start, and
// puts the run back to it at a later poll.
struct Rewinder {
    SystemSnapshot system;
    PlatformSnapshot platform;
    size_t output = 0;
    u64 keptAt = 0;
    u64 polls = 0;
    bool kept = false, rewound = false;

    void keep(u64 commands);
    void rewind();
};

// What may pause a run, set before it starts, and what the host does at its pauses.
struct PauseSettings {
    std::vector<u32> breakpoints;
    AptWatchKind watch = APT_WATCH_NONE;
    s32 cell = 0;
    s32 depth = INT32_MIN;    // the depth to pause below, asked again at each pause; none
    u64 askEvery = 0;         // a poll asked after so many commands, at the start and each pause
    std::vector<u32> moved;   // at the first pause, the breakpoints are cleared and these set
    size_t keepAtPause = 0;   // a snapshot kept at this pause (1 the first; 0 the run's start)
    size_t rewindAtPause = 0; // the run put back to it at this pause, once; 0: never
};

// A pause of a run (a poll for any reason but the interval) and what the run had left there.
struct Pause {
    PollSeen poll;
    ProgramState state;
    size_t output;
};

struct PausedRun {
    std::vector<Pause> pauses;
    ExecutorOutcome outcome;
};

// The run with `settings`, with its pauses, up to `most` of them (then the run is stopped).
PausedRun pausesOf(RunResult (*executor)(void), const ProgramState& start, u64 limit,
                   const PauseSettings& settings, size_t most);

// The bench's programs (bench/programs), each as the Program state its timed run starts from: a
// program with a "!" has its first part run whole first, by the plain stepper.
struct BenchStart {
    std::string name;
    ProgramState state;
};
std::vector<BenchStart> benchStarts(void);
