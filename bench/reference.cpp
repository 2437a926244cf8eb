/*
 * Runs the program in the shared state with computed gotos, as a yardstick whose end state the
 * bench compares with the other executors'. decode first turns the code buffer into operations
 * with matched brackets; runCodeReference then jumps from one operation straight to the next.
 * Loops still go through the program's own loop stack, so positions left by an earlier run count.
 * Output gathers in a block that is flushed when full, before each poll and at the end.
 */
#include "bench/reference.h"

#include <string.h>

#include "platform/run_control.h"
#include "system/program/state.h"

namespace {

// The order must match the labels table in runCodeReference, which is indexed by these values.
enum Op { OP_ADD, OP_SUB, OP_RIGHT, OP_LEFT, OP_PUT, OP_PRINT, OP_OPEN, OP_CLOSE, OP_NOP, OP_END };

struct Decoded {
    Op op;
    s32 partner; // "]": the position of the "[" it closes; if none, CODE_SIZE (the end mark)
};

Decoded decoded[CODE_SIZE + 1]; // the last one: positions past the buffer read as the end mark

Op opOf(char c) {
    switch (c) {
    case '+': return OP_ADD;
    case '-': return OP_SUB;
    case '>': return OP_RIGHT;
    case '<': return OP_LEFT;
    case '.': return OP_PUT;
    case ';': return OP_PRINT;
    case '[': return OP_OPEN;
    case ']': return OP_CLOSE;
    case 0: return OP_END;
    default: return OP_NOP;
    }
}

// Matches brackets in one pass: in "[+[-]]" the "]" at 4 gets partner 2 and the one at 5 gets 0.
// The partner is only a prediction; the loop stack decides at run time.
void decode(void) {
    s32 open[CODE_SIZE];
    int depth = 0;
    for (int i = 0; i < CODE_SIZE; i++) {
        decoded[i] = Decoded{opOf(program.code[i]), CODE_SIZE};
        if (decoded[i].op == OP_OPEN) open[depth++] = i;
        if (decoded[i].op == OP_CLOSE && depth > 0) decoded[i].partner = open[--depth];
    }
    decoded[CODE_SIZE] = Decoded{OP_END, CODE_SIZE};
}

// Output through a block of its own, as an interpreter at the limit would write it.
char block[1 << 16];
size_t used = 0;

void flushBlock(void) {
    fwrite(block, 1, used, stdout);
    used = 0;
}

void putByte(char c) {
    if (used == sizeof block) flushBlock();
    block[used++] = c;
}

void putDecimal(s32 value) {
    // Room for the longest value, "-2147483648" (11 characters), and its terminating zero.
    char digits[12];
    int n = snprintf(digits, sizeof digits, "%d", value);
    for (int i = 0; i < n; i++)
        putByte(digits[i]);
}

} // namespace

RunResult runCodeReference(void) {
    static const void* const labels[] = {&&add,   &&sub,  &&right, &&left, &&put,
                                         &&print, &&open, &&close, &&nop,  &&end};
    decode();
    u64 limit = aptRunStepLimit();
    if (!limit) limit = UINT64_MAX;
    u64 steps = 0, nextPoll = APT_RUN_POLL_INTERVAL;
    // Taking the nearer of limit and poll leaves a single comparison per command in DISPATCH.
    u64 check = limit < nextPoll ? limit : nextPoll; // the next count at which a check is due
    RunEnd ended = RUN_REACHED_END;
    s32 pointer = program.cellPointer;
    s32* cells = program.cells;
    const Decoded* at = decoded;

// Counts the command at `at` and goes to its operation, after the check when one is due.
#define DISPATCH()                                                                                 \
    do {                                                                                           \
        if (steps == check) goto checkpoint;                                                       \
        steps++;                                                                                   \
        goto* labels[at->op];                                                                      \
    } while (0)
#define ADVANCE()                                                                                  \
    do {                                                                                           \
        at++;                                                                                      \
        DISPATCH();                                                                                \
    } while (0)

    DISPATCH();
add:
    // Unsigned arithmetic makes INT32_MAX + 1 wrap to INT32_MIN without undefined behaviour. Past
    // the tape, writes are dropped and reads give 0.
    if (pointer < TAPE_SIZE) cells[pointer] = (s32)((u32)cells[pointer] + 1u);
    ADVANCE();
sub:
    if (pointer < TAPE_SIZE) {
        s32 value = (s32)((u32)cells[pointer] - 1u);
        // Negative results become 0, so 0 stays 0 and -5 also becomes 0; INT32_MIN wraps to
        // INT32_MAX and is kept.
        cells[pointer] = value < 0 ? 0 : value;
    }
    ADVANCE();
right:
    if (pointer < INT32_MAX) pointer++;
    ADVANCE();
left:
    if (pointer > 0) pointer--;
    ADVANCE();
put:
    putByte((char)(pointer < TAPE_SIZE ? cells[pointer] : 0));
    ADVANCE();
print:
    putDecimal(pointer < TAPE_SIZE ? cells[pointer] : 0);
    ADVANCE();
open : {
    s32 depth = (s32)((u32)program.loopDepth + 1u);
    // Stored before the check, so a run that ends here leaves the out-of-range depth in the state.
    // The unsigned comparison catches negative depths too.
    program.loopDepth = depth;
    if ((u32)depth >= (u32)LOOP_STACK_SIZE) {
        ended = RUN_LOOP_STACK;
        goto finish;
    }
    program.loopStack[depth] = (s32)(at - decoded);
    ADVANCE();
}
close : {
    s32 depth = program.loopDepth;
    // The depth drops whether the loop repeats or ends; a repeat lands on the "[" itself, which
    // pushes again and counts as a command.
    program.loopDepth = (s32)((u32)depth - 1u);
    if (depth < 0) {
        ended = RUN_LOOP_STACK;
        goto finish;
    }
    // A zero cell leaves the loop. A depth beyond the stack does too, so loopStack is not read out
    // of bounds.
    if ((pointer < TAPE_SIZE ? cells[pointer] : 0) == 0 || depth >= LOOP_STACK_SIZE) ADVANCE();
    s32 slot = program.loopStack[depth];
    if (slot == at->partner) { // the usual case: no dependence on the slot's load
        at = decoded + at->partner;
    } else {
        // A stale slot may hold another position; one outside the buffer, negative included, goes
        // to the end mark.
        at = decoded + ((u32)slot < (u32)CODE_SIZE ? slot : CODE_SIZE);
    }
    DISPATCH();
}
nop:
    ADVANCE();
end:
    steps--; // the end mark costs no command
    goto finish;
checkpoint:
    // The command at hand is not counted yet, so nothing is taken off here. Testing the end before
    // the limit makes a program that finishes exactly on its limit report the end.
    if (at->op == OP_END) goto finish;
    if (steps == limit) {
        ended = RUN_STEP_LIMIT;
        goto finish;
    }
    if (steps == nextPoll) {
        nextPoll += APT_RUN_POLL_INTERVAL;
        // Output so far goes out before the poll, which may stop the run.
        flushBlock();
        if (!aptRunPoll(steps)) {
            ended = RUN_STOPPED;
            goto finish;
        }
    }
    check = limit < nextPoll ? limit : nextPoll;
    steps++;
    goto* labels[at->op];
finish:
    // The pointer lives in a local during the run and must be written back on every ending;
    // loopDepth is updated in place.
    program.cellPointer = pointer;
    flushBlock();
    if (ended == RUN_REACHED_END) resetTape();
    return RunResult{ended, steps};
}
