/*
 * Runs an executor on a given starting state and gathers what can be observed of the run: its
 * output, end, command count, polls and final program state. Each run goes through
 * executorRunWith, which resets the file-level counters and buffers, installs the caller's hooks
 * and swaps standard output for a capture. The host callbacks find those hooks through one shared
 * pointer, so runs cannot overlap or nest. On top of that sit a plan of polls at chosen counts, a
 * recorder of pauses that can rewind once, and a loader that turns bench programs into starting
 * states.
 */
#include "tests/executor_run.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host.h"
#include "platform/run_control.h"
#include "platform/stdout_route.h"
#include "system/interpreter/interpreter.h"
#include "system/interpreter/native_code.h"
#ifdef POCKETBF_NATIVE
#include "native/native.h"
#endif

namespace {

const NativeCompiler* nativeHere(void) {
#ifdef POCKETBF_NATIVE
    return nativeCompilerHere();
#else
    return nullptr;
#endif
}

// The native code from a run's first command on, so that short runs go through it too.
const NativeCompiler* const everyFastRun = [] {
    // Evaluated once, during static initialization. Without the environment variable the result is
    // null, and runCodeNative later puts back this same value.
    const NativeCompiler* compiler = getenv("POCKETBF_TEST_NATIVE") ? nativeHere() : nullptr;
    systemUseNativeCode(compiler);
    fastNativeCodeAfter(0);
    return compiler;
}();

u64 polls = 0;
bool stopped = false;
s32 nextAtStop = -1;
std::string captured;
std::vector<PollSeen> seen;
const ExecutorHost* current = nullptr;

u32 noButtons(void) {
    return 0;
}
bool goOn(void) {
    return true;
}
void nothing(void) {}

bool hostPoll(void) {
    // The poll is recorded before the hook is asked, so the one that stops the run is in the list
    // too. A host without a poll hook never stops a run.
    polls++;
    PollSeen poll{aptRunPollReason(), aptRunCommands(), runNextPosition};
    seen.push_back(poll);
    if (!current->poll || current->poll(poll)) return true;
    stopped = true;
    nextAtStop = poll.next;
    return false;
}

void hostRunStarts(void) {
    if (current->runStarts) current->runStarts();
}

Host host = {noButtons, goOn, nothing, hostPoll, nothing, hostRunStarts};

ssize_t capture(void*, const char* bytes, size_t count) {
    captured.append(bytes, count);
    return (ssize_t)count;
}

// Runs the executor with its output captured.
RunResult capturingOutput(RunResult (*executor)(void)) {
    cookie_io_functions_t io = {nullptr, capture, nullptr, nullptr};
#ifdef __EMSCRIPTEN__
    // The web C library's stdout cannot be pointed at another stream: the writes of standard
    // output are routed to one instead, which writes each straight into the capture.
    static FILE* const stream = [&] {
        // Made on the first run and kept for later ones. Unbuffered, so bytes routed to it reach
        // the capture without a flush of this stream.
        FILE* made = fopencookie(nullptr, "w", io);
        setvbuf(made, nullptr, _IONBF, 0);
        return made;
    }();
    stdoutRouteToStream(stream);
    RunResult result = executor();
    fflush(stdout);
    return result;
#else
    FILE* stream = fopencookie(nullptr, "w", io);
    FILE* saved = stdout;
    stdout = stream;
    RunResult result = executor();
    // Standard output is put back before the stream is closed, so it never points at a closed
    // stream. Closing flushes what is still buffered; until then the captured text may lack its
    // tail.
    stdout = saved;
    fclose(stream);
    return result;
#endif
}

} // namespace

RunResult runCodeNative(void) {
    // Swaps the compiler for this one run, then restores the setting chosen at startup rather than
    // null, so later fast runs behave as before.
    systemUseNativeCode(nativeHere());
    RunResult result = runCodeFast();
    systemUseNativeCode(everyFastRun);
    return result;
}

std::string& executorOutputSoFar(void) {
    // Output may still sit in the stream's buffer, so it is flushed first. The reference is to the
    // live capture: a rewind shortens it in place.
    fflush(stdout);
    return captured;
}

ExecutorOutcome executorRunWith(RunResult (*executor)(void), const ProgramState& start,
                                u64 stepLimit, const ExecutorHost& with) {
    platformStart(&host, stepLimit);
    aptClearBreakpoints();
    aptSetWatch(APT_WATCH_NONE, 0);
    current = &with;
    // Comes after breakpoints and watch are cleared, or the hook's own would be lost. The starting
    // state is not yet in the program here, so a hook that needs it must carry it itself.
    if (with.setUp) with.setUp();
    program = start;
    polls = 0;
    stopped = false;
    nextAtStop = -1;
    captured.clear();
    seen.clear();
    RunResult result = capturingOutput(executor);
    current = nullptr;
    return ExecutorOutcome{captured,   program, result.commands, result.end == RUN_REACHED_END,
                           result.end, polls,   stopped,         nextAtStop,
                           seen};
}

ExecutorOutcome executorRun(RunResult (*executor)(void), const ProgramState& start, u64 stepLimit,
                            u64 stopAtPoll, const std::vector<u64>& pollPlan) {
    u64 count = 0;
    ExecutorHost planned;
    planned.setUp = [&] {
        if (!pollPlan.empty()) aptRequestRunPoll(pollPlan[0]);
    };
    planned.poll = [&](const PollSeen&) {
        // Poll n asks for entry n of the plan, entry 0 having been asked before the run. With {3,
        // 1, 10, 2} and a stop at 4, the polls come after 3, 4, 14 and 16 commands if no others
        // intervene. A stop of 0 never matches, as the count is at least 1 by then.
        if (++count < pollPlan.size()) aptRequestRunPoll(pollPlan[count]);
        return count != stopAtPoll;
    };
    return executorRunWith(executor, start, stepLimit, planned);
}

void Rewinder::keep(u64 count) {
    systemSave(&system);
    platformSave(platform);
    output = executorOutputSoFar().size();
    keptAt = count;
    kept = true;
}

void Rewinder::rewind() {
    systemRestore(&system);
    platformRestore(platform);
    // Fetching the output flushes it first, so bytes printed since the keep are cut here instead
    // of turning up later.
    executorOutputSoFar().resize(output);
    aptRewindRun(keptAt);
    rewound = true;
}

PausedRun pausesOf(RunResult (*executor)(void), const ProgramState& start, u64 limit,
                   const PauseSettings& settings, size_t most) {
    PausedRun run;
    std::vector<Pause>& pauses = run.pauses;
    Rewinder rewinder;
    ExecutorHost pausing;
    pausing.setUp = [&] {
        for (u32 position : settings.breakpoints)
            aptSetBreakpoint(position, true);
        aptSetWatch(settings.watch, settings.cell);
        if (settings.depth != INT32_MIN) aptRequestRunPollBelowDepth(settings.depth);
        if (settings.askEvery) aptRequestRunPoll(settings.askEvery);
    };
    pausing.runStarts = [&] {
        if (settings.rewindAtPause && settings.keepAtPause == 0) rewinder.keep(0);
    };
    pausing.poll = [&](const PollSeen& poll) {
        // Interval polls are not pauses: they are neither recorded nor counted, and leave the
        // requests alone.
        if (poll.reason == APT_POLL_INTERVAL) return true;
        pauses.push_back(Pause{poll, program, executorOutputSoFar().size()});
        if (pauses.size() == 1 && !settings.moved.empty()) {
            aptClearBreakpoints();
            for (u32 position : settings.moved)
                aptSetBreakpoint(position, true);
        }
        // The list only grows, even across a rewind, so each number matches once and the run
        // rewinds at most once. Keeping at 1 and rewinding at 3 makes the third pause return to
        // the first; the next one recorded is the fourth.
        if (pauses.size() == settings.keepAtPause) rewinder.keep(poll.commands);
        if (pauses.size() == settings.rewindAtPause && rewinder.kept) rewinder.rewind();
        if (settings.depth != INT32_MIN) aptRequestRunPollBelowDepth(settings.depth);
        if (settings.askEvery) aptRequestRunPoll(settings.askEvery);
        return pauses.size() < most;
    };
    run.outcome = executorRunWith(executor, start, limit, pausing);
    return run;
}

// The code of `text` (its command characters) in the code buffer of `from`.
static ProgramState withCode(const std::string& text, const ProgramState& from) {
    ProgramState state = from;
    // Only the code changes; tape, pointer, depth and stack slots carry over from the given state.
    memset(state.code, 0, sizeof state.code);
    int length = 0;
    for (char c : text)
        if (strchr("+-<>.;[]", c) && c && length < CODE_CAPACITY) state.code[length++] = c;
    state.codeLength = length;
    return state;
}

std::vector<BenchStart> benchStarts(void) {
    std::vector<BenchStart> starts;
    for (const auto& file : std::filesystem::directory_iterator(POCKETBF_BENCH_PROGRAMS)) {
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string all = text.str(), second = all;
        size_t split = all.find('!');
        ProgramState start;
        memset(&start, 0, sizeof start);
        start.loopDepth = -1;
        if (split != std::string::npos) {
            second = all.substr(split + 1);
            // A file holding "+>!." first runs "+>", so "." starts with cell 0 at 1 and the
            // pointer at 1.
            start = executorRun(runCodePlain, withCode(all.substr(0, split), start), 0).state;
        }
        starts.push_back(BenchStart{file.path().filename().string(), withCode(second, start)});
    }
    return starts;
}
