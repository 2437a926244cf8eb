/*
 * Holds two executors to one table of literal expectations, so that they must agree on output,
 * tape, pointer, loop depth and run result. The fixture puts the executor under test in a global,
 * run() loads the code and captures what it prints, and the test then reads the shared program
 * state. That state outlives a run: a normal end clears tape and pointer but keeps the loop depth,
 * while an early end keeps the tape too. Cases therefore call programReset unless they test the
 * carry-over, and many snippets close with an unmatched "]" to end early and leave the cells
 * readable.
 */
#include <gtest/gtest.h>
#include <string.h>

#include "platform/run_control.h"
#include "system/interpreter/interpreter.h"
#include "system/program/state.h"
#include "tests/test_host.h"

namespace {

// Clearing the whole buffer first puts a NUL after the code, which is the end mark, and removes
// leftovers of a longer earlier program. The copy has no length check, so the code must be shorter
// than the buffer.
void setCode(const std::string& code) {
    memset(program.code, 0, sizeof program.code);
    memcpy(program.code, code.data(), code.size());
    program.codeLength = (s32)code.size();
}

// The executor under test: the plain stepper, which defines a run, and the fast executor.
RunResult (*executor)(void) = runCodeFast;

// Runs code once from the current state and returns what it printed.
std::string run(const std::string& code) {
    setCode(code);
    return captureStdout(executor);
}

// Looks at the pointer and the cells only; the loop depth is left out because it survives a normal
// end.
bool tapeIsReset() {
    if (program.cellPointer != 0) return false;
    for (s32 cell : program.cells)
        if (cell != 0) return false;
    return true;
}

struct Interpreter : ::testing::TestWithParam<RunResult (*)(void)> {
    void SetUp() override {
        executor = GetParam();
        testHostStart();
        programReset();
    }
};

TEST_P(Interpreter, SingleRunsOnAFreshTape) {
    // A "[" enters its body without testing the cell, so "[;]" prints 0 once. Depth -1 is the
    // empty stack; a lone "]" lowers it to -2 and ends the run early.
    struct Case {
        const char* code;
        const char* printed;
        s32 depth;
        bool normalEnd;
    } cases[] = {
        {"]", "", -2, false},   {";", "0", -1, true},         {"-;", "0", -1, true},
        {"<;", "0", -1, true},  {"+++[;-]", "321", -1, true}, {"[;]", "0", -1, true},
        {"+[-]", "", -1, true}, {"x+,;", "1", -1, true},      {"", "", -1, true},
    };
    for (const Case& c : cases) {
        programReset();
        program.cells[7] = 99; // tells a normal end (the tape reset) from an early one
        EXPECT_EQ(run(c.code), c.printed) << c.code;
        EXPECT_EQ(program.loopDepth, c.depth) << c.code;
        EXPECT_EQ(tapeIsReset(), c.normalEnd) << c.code;
    }
}

TEST_P(Interpreter, RunsInSequenceCarryTheStackAndAnEarlyEndsTape) {
    struct Step {
        const char* code;
        const char* printed;
        s32 depth;
        s32 cell0;
    };
    // At depth -2 a "[" only climbs to -1, which has no slot, so the first "[;]" ends before its
    // ";" and the second one works. In the last sequence "+]" finds position 0 on the stack: the
    // cell becomes 1, the jump lowers the depth to -1, "+" makes 2, and the next "]" meets an
    // empty stack.
    const std::vector<std::vector<Step>> sequences = {
        {{"+++", "", -1, 0}, {";", "0", -1, 0}},
        {{"+++]", "", -2, 3}, {";", "3", -2, 0}, {"[;]", "", -1, 0}, {"[;]", "0", -1, 0}},
        {{"[", "", 0, 0}, {"+]", "", -2, 2}},
    };
    for (const std::vector<Step>& sequence : sequences) {
        programReset();
        for (const Step& step : sequence) {
            EXPECT_EQ(run(step.code), step.printed) << step.code;
            EXPECT_EQ(program.loopDepth, step.depth) << step.code;
            EXPECT_EQ(program.cells[0], step.cell0) << step.code;
        }
    }
    programReset();
    run("[");
    EXPECT_EQ(program.loopStack[0], 0);
}

TEST_P(Interpreter, TheStackHoldsAHundredOpenLoops) {
    run(std::string(100, '['));
    EXPECT_EQ(program.loopDepth, 99);
    EXPECT_EQ(program.loopStack[99], 99);
    // The 101st "[" has no slot: it still raises the depth to 100, then ends the run.
    programReset();
    program.cells[3] = 5;
    run(std::string(101, '['));
    EXPECT_EQ(program.loopDepth, 100);
    EXPECT_EQ(program.cells[3], 5); // an early end: no tape reset
}

TEST_P(Interpreter, PrintsTheLowByteAndTheDecimalValue) {
    struct Case {
        // 321 is 0x141, so "." prints its low byte 0x41, "A".
        s32 cell;
        std::string dot, semicolon;
    } cases[] = {
        {321, "A", "321"},
        {-1, "\xff", "-1"},
        {INT32_MIN, std::string(1, '\0'), "-2147483648"},
        {10, "\n", "10"},
    };
    for (const Case& c : cases) {
        programReset();
        program.cells[0] = c.cell;
        EXPECT_EQ(run(".]"), c.dot); // "]" on an empty stack: an early end keeps the cell
        EXPECT_EQ(run(";]"), c.semicolon);
    }
}

TEST_P(Interpreter, CellsWrapUpwardAndStopAtZeroDownward) {
    // A "-" behaves as a wrapping subtraction whose negative results become 0: -5 gives -6 and so
    // 0, while INT32_MIN wraps to INT32_MAX, which stays.
    struct Case {
        s32 before;
        const char* code;
        s32 after;
    } cases[] = {
        {INT32_MAX, "+", INT32_MIN},
        {INT32_MIN, "-", INT32_MAX},
        {-5, "-", 0},
        {0, "-", 0},
        {1, "-+", 1},
        {0, "-+", 1},
    };
    for (const Case& c : cases) {
        programReset();
        program.cells[0] = c.before;
        run(std::string(c.code) + "]");
        EXPECT_EQ(program.cells[0], c.after) << c.before << " " << c.code;
    }
}

TEST_P(Interpreter, ThePointerBeyondTheTapeSeesZeroAndWritesNothing) {
    program.cellPointer = TAPE_SIZE;
    program.loopDepth = 0;
    // With position 0 in the slot, a non-zero read beyond the tape would make the first "]" jump
    // back and print again.
    program.loopStack[0] = 0;
    EXPECT_EQ(run("+-+;.]<;]"), std::string("0\0", 2) + "0");
    EXPECT_EQ(program.loopDepth, -2); // the first "]" saw 0 and did not jump
    EXPECT_EQ(program.cellPointer, TAPE_SIZE - 1);
    for (s32 cell : program.cells)
        EXPECT_EQ(cell, 0);

    program.cellPointer = INT32_MAX;
    run(">]");
    EXPECT_EQ(program.cellPointer, INT32_MAX);
    program.cellPointer = 0;
    run("<]");
    EXPECT_EQ(program.cellPointer, 0);
}

TEST_P(Interpreter, DepthsBelowEmptyCostALaterBracket) {
    // The "[" lifts the depth to -2, still below the first slot, so the run ends before the second
    // ";" and the cell keeps its 1 for the next run.
    program.loopDepth = -3;
    EXPECT_EQ(run("+;[;"), "1");
    EXPECT_EQ(program.loopDepth, -2);
    EXPECT_EQ(run(";]"), "1");
    EXPECT_EQ(program.loopDepth, -3);
    EXPECT_EQ(run("+;"), "2"); // no bracket: a normal end
    EXPECT_EQ(program.loopDepth, -3);
    EXPECT_TRUE(tapeIsReset());
}

TEST_P(Interpreter, DepthsAboveFull) {
    program.loopDepth = 100;
    run("[");
    EXPECT_EQ(program.loopDepth, 101);
    EXPECT_EQ(run("];"), "0"); // a cell of 0: lower the depth and go on
    EXPECT_EQ(program.loopDepth, 100);
    // Position 0 in the top slot would expose a mistaken jump, since the "+" would run again.
    program.loopStack[99] = 0;
    EXPECT_EQ(run("+];"), "1"); // a non-zero cell above full: no slot to jump to; go on
    EXPECT_EQ(program.loopDepth, 99);
}

TEST_P(Interpreter, StalePositionsJumpIntoTheCurrentCode) {
    program.loopDepth = 0;
    program.loopStack[0] = 1; // points at the ";"
    EXPECT_EQ(run("+;]"), "11");
    EXPECT_EQ(program.loopDepth, -2);

    // Position 3 is the NUL right after "+;]". The others, even the negative one, must act as the
    // end mark too, so the jump lowers the depth to -1 and the run ends normally.
    const s32 pastTheEnd[] = {3, 998, 999, 5000, -7};
    for (s32 position : pastTheEnd) {
        programReset();
        program.loopDepth = 0;
        program.loopStack[0] = position;
        EXPECT_EQ(run("+;]"), "1") << position;
        EXPECT_EQ(program.loopDepth, -1) << position;
        EXPECT_TRUE(tapeIsReset()) << position; // the end mark: a normal end
    }
}

TEST_P(Interpreter, TheStepLimitStopsBeforeTheNextCommand) {
    struct Case {
        u64 limit;
        const char* printed;
        s32 cell0;
        s32 depth;
        bool normalEnd;
    } cases[] = {
        {1, "", 1, -1, false},    {3, "", 3, -1, false},      {4, "", 3, 0, false},
        {5, "3", 3, 0, false},    {6, "3", 2, 0, false},      {7, "3", 2, -1, false},
        {13, "321", 1, 0, false}, {14, "321", 0, 0, false},   {15, "321", 0, -1, true},
        {16, "321", 0, -1, true}, {1000, "321", 0, -1, true},
    };
    for (const Case& c : cases) {
        testHostStart(c.limit);
        programReset();
        program.cells[7] = 99;
        EXPECT_EQ(run("+++[;-]"), c.printed) << c.limit;
        EXPECT_EQ(tapeIsReset(), c.normalEnd) << c.limit;
        if (!c.normalEnd) {
            EXPECT_EQ(program.cells[0], c.cell0) << c.limit;
        }
        EXPECT_EQ(program.loopDepth, c.depth) << c.limit;
    }
}

// What each executor says of its run: how it ended and how many commands it carried out.
TEST_P(Interpreter, SaysHowTheRunEndedAndItsCommands) {
    const std::string fullStack(LOOP_STACK_SIZE + 1, '[');
    // A limit of 0 means none. The bracket that breaks the stack counts as a command, and when
    // limit and poll fall on the same command the limit decides the result.
    struct Case {
        std::string code;
        u64 limit;
        bool stopAtPoll;
        RunEnd end;
        u64 commands;
    } cases[] = {
        {"", 0, false, RUN_REACHED_END, 0},
        {"+++[;-]", 0, false, RUN_REACHED_END, 15},
        {"+++[;-]", 15, false, RUN_REACHED_END, 15}, // the limit falls on the end mark
        {"+++[;-]", 14, false, RUN_STEP_LIMIT, 14},
        {"]", 0, false, RUN_LOOP_STACK, 1},
        {fullStack, 0, false, RUN_LOOP_STACK, LOOP_STACK_SIZE + 1},
        {"+[]", 0, true, RUN_STOPPED, APT_RUN_POLL_INTERVAL},
        {"+[]", APT_RUN_POLL_INTERVAL, true, RUN_STEP_LIMIT, APT_RUN_POLL_INTERVAL},
    };
    for (const Case& c : cases) {
        testHostStart(c.limit);
        testHost.stopAtPoll = c.stopAtPoll;
        programReset();
        setCode(c.code);
        RunResult result{};
        // Calls the executor directly, because run() hands back only the printed text.
        captureStdout([&] { result = executor(); });
        EXPECT_EQ(result.end, c.end) << c.code << " limit " << c.limit;
        EXPECT_EQ(result.commands, c.commands) << c.code << " limit " << c.limit;
    }
}

TEST_P(Interpreter, APollThatSaysStopEndsTheRunEarly) {
    testHost.stopAtPoll = true;
    run("+[]");
    EXPECT_EQ(testHost.polls, 1);
    // Stopped after 65,536 commands: the "+", then "[" "]" pairs, the last "[" still open.
    EXPECT_EQ(program.cells[0], 1);
    // After the "+", 65,535 commands remain: 32,767 pairs and one more "[", which raises the depth
    // from -1 to 0.
    EXPECT_EQ(program.loopDepth, 0);

    testHostStart();
    programReset();
    run(std::string(20, '+'));
    EXPECT_EQ(testHost.polls, 0); // short runs never poll
}

INSTANTIATE_TEST_SUITE_P(Executors, Interpreter, ::testing::Values(runCodePlain, runCodeFast),
                         [](const ::testing::TestParamInfo<RunResult (*)(void)>& param) {
                             // Anything but runCodePlain is named "Fast", so a third executor
                             // needs a name of its own here: test names in a suite must be unique.
                             return std::string(param.param == runCodePlain ? "Plain" : "Fast");
                         });

} // namespace
