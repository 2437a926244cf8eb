// The fast executor against the plain stepper: random code from random starting states, every
// observable effect of a run compared (output bytes, how the run ended, the commands carried out,
// the tape, the pointer, the depth and every stack slot).
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <random>
#include <string>

#include "system/interpreter/interpreter.h"
#include "system/program/state.h"
#include "tests/executor_run.h"
#include "tests/paused_runs.h"

namespace {

using Outcome = ExecutorOutcome;

Outcome runOnce(RunResult (*executor)(void), const ProgramState& start, u64 stepLimit,
                u64 stopPoll = 0) {
    return executorRun(executor, start, stepLimit, stopPoll);
}

std::string describe(const ProgramState& start) {
    std::string text = "code \"";
    for (int i = 0; i < CODE_SIZE; i++) {
        char c = start.code[i];
        if (c == 0) {
            int j = i;
            while (j < CODE_SIZE && start.code[j] == 0)
                j++;
            if (j == CODE_SIZE) break;
            text += "\\0";
        } else {
            text += c;
        }
    }
    char line[160];
    snprintf(line, sizeof line, "\" pointer %d depth %d", start.cellPointer, start.loopDepth);
    return text + line;
}

void expectSame(const Outcome& plain, const Outcome& fast, const std::string& what) {
    ASSERT_EQ(plain.output, fast.output) << what;
    ASSERT_EQ(plain.end, fast.end) << what;
    ASSERT_EQ(plain.steps, fast.steps) << what;
    ASSERT_EQ(plain.state.cellPointer, fast.state.cellPointer) << what;
    ASSERT_EQ(plain.state.loopDepth, fast.state.loopDepth) << what;
    for (int i = 0; i < TAPE_SIZE; i++)
        ASSERT_EQ(plain.state.cells[i], fast.state.cells[i]) << what << ", cell " << i;
    for (int i = 0; i < LOOP_STACK_SIZE; i++)
        ASSERT_EQ(plain.state.loopStack[i], fast.state.loopStack[i]) << what << ", slot " << i;
}

// ---- Random programs and starting states, biased to where executors go wrong.

struct Generator {
    std::mt19937_64 random;
    explicit Generator(u64 seed) : random(seed) {}

    int below(int n) { return (int)(random() % (u64)n); }
    bool chance(int percent) { return below(100) < percent; }

    s32 cellValue() {
        switch (below(6)) {
        case 0: return INT32_MIN + below(4);
        case 1: return INT32_MAX - below(4);
        case 2: return below(7) - 3;
        case 3: return below(300);
        case 4: return -below(300);
        default: return (s32)(u32)random();
        }
    }

    s32 pointer() {
        switch (below(5)) {
        case 0: return below(4);
        case 1: return TAPE_SIZE - 1 - below(4);
        case 2: return TAPE_SIZE + below(3);
        case 3: return INT32_MAX - below(3);
        default: return below(TAPE_SIZE);
        }
    }

    s32 depth() {
        switch (below(8)) {
        case 0: return -1 - below(3);
        case 1: return LOOP_STACK_SIZE - 1 - below(3);
        case 2: return LOOP_STACK_SIZE + below(3);
        case 3: return below(2) ? INT32_MIN : INT32_MAX;
        default: return -1 + below(6);
        }
    }

    s32 slot(int codeLength) {
        switch (below(6)) {
        case 0: return -below(3) - 1;
        case 1: return CODE_SIZE - below(3);
        case 2: return codeLength + below(3);
        default: return below(codeLength + 1);
        }
    }

    // Code of 1 to `longest` bytes: runs of one command, simple loops, nested and unbalanced
    // brackets, now and then a byte that is no command.
    int code(char* out, int longest) {
        static const char commands[] = "+-<>.;[]";
        int length = 1 + below(longest);
        int i = 0;
        while (i < length) {
            int pick = below(20);
            if (pick < 4) { // a run
                char c = "+-<>"[below(4)];
                for (int n = 1 + below(12); n > 0 && i < length; n--)
                    out[i++] = c;
            } else if (pick < 7 && i + 6 < length) { // a loop of the kinds done at once
                static const char* loops[] = {"[-]",
                                              "[+]",
                                              "[->+<]",
                                              "[>++<-]",
                                              "[-<<->>]",
                                              "[++]",
                                              "[>+<]",
                                              "[]",
                                              "[>]",
                                              "[<<]",
                                              "[>>>]",
                                              "[<]",
                                              "[-+-]",
                                              "[+--]",
                                              "[.-]",
                                              "[+>]",
                                              "[-<]",
                                              "[>+<<]",
                                              "[;>+<-]",
                                              "[->>+<]",
                                              "[--->+>-<<]",
                                              "[>++[>+++<-]<-]",
                                              "[>[-]+>+<<-]",
                                              "[>+[>+<-]>[<+>>+<-]<<-]",
                                              "[>+[>++[>+<-]<-]<-]"};
                const int kinds = (int)(sizeof loops / sizeof *loops);
                for (const char* c = loops[below(kinds)]; *c && i < length; c++)
                    out[i++] = *c;
            } else if (pick == 7) {
                out[i++] = "ab ,"[below(4)];
            } else if (pick < 14) {
                out[i++] = commands[below(8)];
            } else {
                out[i++] = "[]"[below(2)];
            }
        }
        return length;
    }

    ProgramState start(int longest) {
        ProgramState state;
        memset(&state, 0, sizeof state);
        int length = code(state.code, longest);
        if (chance(10) && length + 20 < CODE_SIZE) code(state.code + length + 1, 15);
        if (chance(3)) memset(state.code, '+', CODE_SIZE); // no end mark anywhere
        state.codeLength = length;
        for (int i = 0; i < TAPE_SIZE; i++)
            state.cells[i] = chance(50) ? 0 : cellValue();
        state.cellPointer = chance(40) ? 0 : pointer();
        for (int i = 0; i < LOOP_STACK_SIZE; i++)
            state.loopStack[i] = slot(length);
        state.loopDepth = chance(50) ? -1 : depth();
        return state;
    }
};

const u64 LONG_RUN_LIMIT = 300000; // ends the never-ending ones, but lets long loops go past polls

void compareOnSeed(u64 seed) {
    Generator generator(seed);
    ProgramState start = generator.start(generator.chance(20) ? 200 : 40);
    std::string what = "seed " + std::to_string(seed) + ": " + describe(start);
    Outcome plain = runOnce(runCodePlain, start, LONG_RUN_LIMIT);
    Outcome fast = runOnce(runCodeFast, start, LONG_RUN_LIMIT);
    expectSame(plain, fast, what);
    // Two runs in a row: what the first leaves (stale slots, depth, tape) starts the second.
    Outcome plainAgain = runOnce(runCodePlain, plain.state, LONG_RUN_LIMIT);
    Outcome fastAgain = runOnce(runCodeFast, fast.state, LONG_RUN_LIMIT);
    expectSame(plainAgain, fastAgain, what + ", second run");
}

// Every step limit from 1 to the whole run stops both executors before the same command.
void compareEveryLimit(u64 seed) {
    Generator generator(seed);
    ProgramState start = generator.start(25);
    Outcome whole = runOnce(runCodePlain, start, 3000);
    for (u64 limit = 1; limit <= whole.steps; limit++) {
        std::string what = "seed " + std::to_string(seed) + " limit " + std::to_string(limit) +
                           ": " + describe(start);
        expectSame(runOnce(runCodePlain, start, limit), runOnce(runCodeFast, start, limit), what);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(ExecutorDiff, RandomCodeFromRandomStates) {
    for (u64 seed = 1; seed <= 4000; seed++) {
        compareOnSeed(seed);
        if (HasFatalFailure()) return;
    }
}

TEST(ExecutorDiff, EveryStepLimitOnShortPrograms) {
    for (u64 seed = 1; seed <= 150; seed++) {
        compareEveryLimit(seed);
        if (HasFatalFailure()) return;
    }
}

// A blank tape with the pointer at `pointer`, an empty loop stack, and `code`.
ProgramState stateWith(const char* code, s32 pointer) {
    ProgramState start;
    memset(&start, 0, sizeof start);
    strcpy(start.code, code);
    start.cellPointer = pointer;
    start.loopDepth = -1;
    return start;
}

// Loops done in closed form over the values where the count of passes is easy to get wrong; the
// step limit falls inside the loop, at every poll point, and just past it.
TEST(ExecutorDiff, ClosedFormLoopsAtTheEdgesOfTheCellRange) {
    const char* codes[] = {"[-]",   "[+]",       "[++]", "[----]", "[+++>-<]", "[->+>++>---<<<]",
                           "[>+<]", "[++++++++]"};
    const s32 values[] = {
        0, 1, -1, 2, 7, 255, INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, -65536, 1 << 20};
    const u64 limits[] = {1, 2, 3, 65535, 65536, 65537, 131072, 200003, 196608 * 3 + 1};
    for (const char* code : codes) {
        for (s32 value : values) {
            for (u64 limit : limits) {
                ProgramState start = stateWith(code, 10);
                start.cells[10] = value;
                start.cells[11] = INT32_MAX - 3;
                start.cells[12] = 5;
                start.cells[13] = INT32_MIN + 1;
                std::string what = std::string(code) + " on " + std::to_string(value) + " limit " +
                                   std::to_string(limit);
                expectSame(runOnce(runCodePlain, start, limit), runOnce(runCodeFast, start, limit),
                           what);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Every kind of loop done at once, at both ends of the tape and at the largest pointer: cells
// past the tape read 0 and take no writes, and the pointer stops at cell 0 and at INT32_MAX.
TEST(ExecutorDiff, LoopsDoneAtOnceAtTheEndsOfTheTape) {
    const char* codes[] = {"+++[->+<]", "++[->>+<<]", "+[.>+<-]",   "[+>]",  "[>]",
                           "[<<]",      "+++[-<+>]",  "[<<+>>-]",   "[-+-]", "[>+<;-]",
                           "[->>+<]",   "[+<-<]",     "++>[-<+>]<;"};
    const s32 pointers[] = {0, 1, 2, 497, 498, 499, 500, INT32_MAX - 1, INT32_MAX};
    const u64 limits[] = {7, 1000, 300000}; // some never end
    for (const char* code : codes) {
        for (s32 pointer : pointers) {
            for (u64 limit : limits) {
                ProgramState start = stateWith(code, pointer);
                for (int i = 0; i < 3; i++)
                    start.cells[i] = start.cells[TAPE_SIZE - 1 - i] = 3 + i;
                std::string what = std::string(code) + " at " + std::to_string(pointer) +
                                   " limit " + std::to_string(limit);
                expectSame(runOnce(runCodePlain, start, limit), runOnce(runCodeFast, start, limit),
                           what);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Nests (counting loops around loops that fold) from counters where the passes are easy to get
// wrong, at the ends of the tape, near a full stack and with the step limit inside them: ones that
// settle after a pass or two, one whose inner loops never settle (they grow each pass), one that
// clears a cell it also lowers, one with an inner loop that never ends.
TEST(ExecutorDiff, NestsFoldedLevelByLevel) {
    const char* codes[] = {"[>+++[>++<-]<-]",
                           "[>[-]+>+<<-]",
                           "[>>++[<+++>-]<[>>+<<-]<-]",
                           "[>+[>+<-]>[<+>>+<-]<<-]",
                           "[>+[>+[>+<-]<-]<-]",
                           "[>-[>+<-]<-]",
                           "[>[]<-]",
                           "[>[>+<-]>[-]+<<-]>;>;>;"};
    const s32 counters[] = {0, 1, 2, 3, 300, INT32_MIN, INT32_MAX, -5};
    const s32 pointers[] = {0, 1, 496, 498, 499, 500, INT32_MAX - 5};
    const s32 depths[] = {-1, 95, 97, 98};
    const u64 limits[] = {5, 40, 65537, 300000};
    for (const char* code : codes) {
        for (s32 counter : counters) {
            for (s32 pointer : pointers) {
                for (u64 limit : limits) {
                    ProgramState start = stateWith(code, pointer);
                    start.loopDepth = depths[((u32)counter + (u32)pointer + (u32)limit) & 3];
                    if (pointer < TAPE_SIZE) start.cells[pointer] = counter;
                    if (pointer + 1 < TAPE_SIZE) start.cells[pointer + 1] = 4;
                    if (pointer + 2 < TAPE_SIZE) start.cells[pointer + 2] = INT32_MAX - 1;
                    std::string what = std::string(code) + " counter " + std::to_string(counter) +
                                       " at " + std::to_string(pointer) + " depth " +
                                       std::to_string(start.loopDepth) + " limit " +
                                       std::to_string(limit);
                    expectSame(runOnce(runCodePlain, start, limit),
                               runOnce(runCodeFast, start, limit), what);
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
}

// The scans "[>]" and "[<]" over a tape of non-zero cells with one cell of 0 (or none) at every
// place relative to the pointer and to the ends, four cells at a time or one: where they stop,
// the commands they count, and a step limit inside them.
TEST(ExecutorDiff, ScansFindTheFirstCellOfZero) {
    const s32 pointers[] = {0,   1,   2,   3,   4,   5,   250, 494,
                            495, 496, 497, 498, 499, 500, 501, INT32_MAX};
    const s32 zeros[] = {-1,  0,   1,   2,   3,   4,   5,   6,   7,   8,   247, 248,
                         249, 251, 252, 253, 254, 255, 490, 495, 496, 497, 498, 499};
    for (const char* code : {"[>]", "[<]", "+[<]>;", "[>]<;"}) {
        for (s32 pointer : pointers) {
            for (s32 zero : zeros) {
                for (u64 limit : {3, 100, 300000}) {
                    ProgramState start = stateWith(code, pointer);
                    for (int i = 0; i < TAPE_SIZE; i++)
                        start.cells[i] = i == zero ? 0 : 1 + i % 7;
                    std::string what = std::string(code) + " at " + std::to_string(pointer) +
                                       " zero at " + std::to_string(zero) + " limit " +
                                       std::to_string(limit);
                    expectSame(runOnce(runCodePlain, start, limit),
                               runOnce(runCodeFast, start, limit), what);
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
}

// A poll that stops the run: the fast executor stops where the plain stepper would have stopped
// with a step limit of the commands carried out, and it polls at least once per 65,536 commands
// (or once per loop done in closed form). Both name the same command as the next one there.
TEST(ExecutorDiff, StopAtAPollEndsAtACommandThePlainStepperPasses) {
    for (u64 seed = 1; seed <= 300; seed++) {
        Generator generator(seed);
        ProgramState start = generator.start(60);
        std::string what = "seed " + std::to_string(seed) + ": " + describe(start);
        for (u64 stop = 1; stop <= 3; stop++) {
            Outcome fast = runOnce(runCodeFast, start, 0, stop);
            if (fast.polls < stop) break; // the run ended before that poll
            EXPECT_EQ(fast.end, RUN_STOPPED) << what;
            if (fast.steps == 0) { // stopped before the first command: nothing changed
                EXPECT_EQ(0, memcmp(&start, &fast.state, sizeof start)) << what;
                continue;
            }
            if (fast.steps > 1000000) break; // past a loop done in closed form: too long to step
            Outcome plain = runOnce(runCodePlain, start, fast.steps);
            EXPECT_EQ(plain.end, RUN_STEP_LIMIT) << what;
            plain.end = fast.end; // the same command, reached by the limit instead of the stop
            expectSame(plain, fast, what + ", stopped at poll " + std::to_string(stop));
            if (HasFatalFailure()) return;
            Outcome held = executorRun(runCodePlain, start, 0, 1, {fast.steps});
            EXPECT_EQ(held.steps, fast.steps) << what;
            EXPECT_EQ(held.nextAtStop, fast.nextAtStop) << what << ", stopped at poll " << stop;
            EXPECT_GE(fast.nextAtStop, 0) << what;
        }
    }
}

// The loop stack at its ends: a closed-form loop or a run of brackets taken at once, entered with
// a full or below-empty stack, ends the run at the bracket where one-command steps end it; so do
// runs of brackets as long as the stack or longer.
TEST(ExecutorDiff, FoldedLoopsAndBracketRunsAtAFullOrEmptyStack) {
    const std::string codes[] = {"+++[->+<]>;]",
                                 "[[[[[]]]]]]]]",
                                 "+[[[[-]]]]<]]]",
                                 "+>[[[<]]]]]",
                                 "]]]]+[[[[[[-]]]]]]",
                                 std::string(100, '[') + std::string(100, ']'),
                                 "+" + std::string(101, '[') + "-" + std::string(101, ']'),
                                 std::string(150, '[') + ">" + std::string(150, ']')};
    const s32 depths[] = {-3, -2, -1, 0, 1, 2, 94, 95, 96, 97, 98, 99, 100, INT32_MAX, INT32_MIN};
    for (const std::string& code : codes) {
        for (s32 depth : depths) {
            ProgramState start;
            memset(&start, 0, sizeof start);
            strcpy(start.code, code.c_str());
            start.loopDepth = depth;
            for (int i = 0; i < LOOP_STACK_SIZE; i++)
                start.loopStack[i] = 1;
            for (u64 limit : {3, 7, 100000}) {
                std::string what =
                    code + " depth " + std::to_string(depth) + " limit " + std::to_string(limit);
                expectSame(runOnce(runCodePlain, start, limit), runOnce(runCodeFast, start, limit),
                           what);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// The bench's programs (bench/programs): counting loops around every kind of shortcut, the loop
// stack near full, folds at the tape's end, loops that print or shift or mix both changes, output
// runs. Each is run up to step limits that fall inside its folds, with its first run (before a "!")
// run whole first, as the bench runs it.
TEST(ExecutorDiff, BenchProgramsUpToStepLimits) {
    const u64 limits[] = {65536 * 3 + 5, 1000003, 2500001};
    std::vector<BenchStart> starts = benchStarts();
    for (const BenchStart& bench : starts) {
        for (u64 limit : limits) {
            std::string what = bench.name + " limit " + std::to_string(limit);
            expectSame(runOnce(runCodePlain, bench.state, limit),
                       runOnce(runCodeFast, bench.state, limit), what);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GE(starts.size(), 1u) << "no programs in " << POCKETBF_BENCH_PROGRAMS;
}

// A host stepping a run asks for polls at exact counts: they come after exactly those commands, in
// either executor, so a run stopped at such a poll leaves what a run with a step limit of the
// commands asked for leaves (and what the plain stepper leaves).
TEST(ExecutorDiff, PollsAskedForComeAfterExactlyTheCommandsAsked) {
    const char* codes[] = {"++++++++[>++++++++<-]>+.+.;[-]", "+[>+<-]>[<+>-]+[-+-]", "+[]",
                           "+++++[>+++[>++<-]<-]>>;",        ">+[>]<[<]+++[;-]",     "+++[.>+<-]",
                           "+++[>++[>+++<-]<-]>>;"};
    const std::vector<u64> plans[] = {
        {1}, {2}, {7}, {1, 1, 1, 1}, {3, 1, 10, 2}, {40, 65536}, {65535, 1}, {65536, 3}, {100000}};
    for (const char* code : codes) {
        for (const std::vector<u64>& plan : plans) {
            u64 total = 0;
            for (u64 commands : plan)
                total += commands;
            ProgramState start = stateWith(code, 0);
            start.codeLength = (s32)strlen(code);
            std::string what = std::string(code) + " stepped to " + std::to_string(total);
            ExecutorOutcome limited = executorRun(runCodePlain, start, total);
            for (RunResult (*executor)(void) : {runCodePlain, runCodeFast}) {
                ExecutorOutcome stepped = executorRun(executor, start, 0, plan.size(), plan);
                EXPECT_EQ(stepped.output, limited.output) << what;
                EXPECT_EQ(memcmp(&stepped.state, &limited.state, sizeof stepped.state), 0) << what;
                EXPECT_EQ(stepped.steps, limited.steps) << what;
                EXPECT_TRUE(limited.reachedEnd || stepped.pollStopped) << what;
            }
        }
    }
}

// What may pause a run, at random: breakpoints on the code (often on a loop's brackets), a watch
// near the pointer, a depth near the stack's, polls asked, and a rewind from a later pause to an
// earlier one or to the start.
PauseSettings randomPauses(Generator& generator, const ProgramState& start) {
    PauseSettings settings;
    s32 length = start.codeLength > 0 ? start.codeLength : 1;
    for (int n = generator.below(4); n > 0; n--)
        settings.breakpoints.push_back((u32)generator.below(length));
    if (generator.chance(50)) {
        settings.watch = generator.chance(50) ? APT_WATCH_CHANGE : APT_WATCH_POINTER;
        s32 near = start.cellPointer < TAPE_SIZE ? start.cellPointer : TAPE_SIZE - 1;
        settings.cell = generator.chance(80) ? near + generator.below(5) - 1 : generator.pointer();
    }
    if (generator.chance(40)) { // near the depth it starts at, within the stack's slots and one
        s32 from = start.loopDepth < -1 || start.loopDepth > LOOP_STACK_SIZE ? 0 : start.loopDepth;
        settings.depth = from + generator.below(4) - 1;
    }
    const u64 asks[] = {0, 0, 1, 3, 40, 65536};
    settings.askEvery = asks[generator.below(6)];
    if (generator.chance(30)) {
        settings.keepAtPause = (size_t)generator.below(3);
        settings.rewindAtPause = settings.keepAtPause + 1 + (size_t)generator.below(3);
    }
    return settings;
}

// Random code from random states with random pauses: both executors pause alike and end alike.
void comparePausesOnSeed(u64 seed) {
    Generator generator(seed);
    ProgramState start = generator.start(generator.chance(20) ? 120 : 30);
    PauseSettings settings = randomPauses(generator, start);
    std::string what = "seed " + std::to_string(seed) + ": " + describe(start);
    const size_t most = 400;
    expectSamePausedRuns(pausesOf(runCodePlain, start, LONG_RUN_LIMIT, settings, most),
                         pausesOf(runCodeFast, start, LONG_RUN_LIMIT, settings, most), what);
}

TEST(ExecutorDiff, RandomPausesOnRandomCode) {
    for (u64 seed = 1; seed <= 1500; seed++) {
        comparePausesOnSeed(seed);
        if (HasFatalFailure()) return;
    }
}

// As long as POCKETBF_DIFF_SECONDS says (none in the regular runs): fresh seeds until time is up.
TEST(ExecutorDiff, TimeBoundedRandomRun) {
    const char* seconds = getenv("POCKETBF_DIFF_SECONDS");
    if (!seconds) GTEST_SKIP() << "set POCKETBF_DIFF_SECONDS to run";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(atoi(seconds));
    u64 seed = std::random_device{}() * 1000003ull;
    u64 tried = 0;
    while (std::chrono::steady_clock::now() < until) {
        compareOnSeed(seed + tried);
        comparePausesOnSeed(seed + tried);
        if (tried % 20 == 0) compareEveryLimit(seed + tried);
        if (HasFatalFailure()) return;
        tried++;
    }
    printf("%llu seeds from %llu\n", (unsigned long long)tried, (unsigned long long)seed);
}

} // namespace
