// The fast executor: the same runs as the plain stepper, with whole runs of commands, whole
// straight stretches of code and whole simple loops carried out at once.
//
// When a run starts, the code buffer is prepared into a table with one entry per position (the
// table is kept while the code stays the same). A "]" jumps to whatever position its slot holds,
// so every position has an entry of its own: the run of the same command that starts there. On top
// of that:
// - a stretch of code between two brackets, entered at its first position, is done in one go
//   (all its cell changes relative to the pointer, its output in order, then the pointer's shift),
//   while every cell it touches lies on the tape and the pointer cannot reach the stop at 0;
// - a "[" whose loop body holds only "+-<>" that leave the pointer where it started, and change
//   every cell only upwards or only downwards, is done in closed form: the number of passes follows
//   from the start cell, and every other cell changes by that many times its change per pass;
// - a "[" whose body is one run of ">" or of "<" is done as a scan for the first cell of 0 in
//   steps of that run.
// Every loop done at once still leaves what its pushes and pops leave: the depth as it was and the
// slot above it holding the position of its "[".
// Each shortcut applies only while it leaves exactly what one-command steps would; where it does
// not (a cell off the tape, the stop at 0 in reach, the loop stack at an end, the step limit or a
// poll falling inside), the executor goes one run, or one command, at a time, as the plain stepper
// does. Commands are counted exactly throughout, and the platform is polled at the same counts as
// the plain stepper polls it, except before a loop done in closed form that crosses a poll point,
// where it is polled once before the loop.
#include <string.h>

#include "system/interpreter/fast_code.h"
#include "system/interpreter/interpreter.h"
#include "system/program/state.h"

// ---- Cell arithmetic, as "+" and "-" do it count times over.

static s32 addTimes(s32 value, u64 count) {
    return (s32)((u32)value + (u32)count);
}

// "-" count times: the first one takes a negative cell to 0 and the smallest value round to the
// largest; from there on the cell goes down by one and stops at 0.
static s32 subtractTimes(s32 value, u64 count) {
    if (count == 0) return value;
    s32 after = (s32)((u32)value - 1u);
    if (after < 0) after = 0;
    count--;
    return (u64)after <= count ? 0 : (s32)((u64)after - count);
}

static s32 changeTimes(u8 kind, s32 value, u64 count) {
    return kind == KIND_ADD ? addTimes(value, count) : subtractTimes(value, count);
}

// ---- Output. The bytes of "." and ";" are gathered here and written to standard output in
// blocks: the same bytes in the same order as one putchar or printf each, at a fraction of the
// cost. The block is written before every poll (which may show the screen) and when the run ends.

static char pendingOutput[4096];
static int pendingCount = 0;

static void writePendingOutput(void) {
    if (pendingCount == 0) return;
    fwrite(pendingOutput, 1, (size_t)pendingCount, stdout);
    pendingCount = 0;
}

static void putByte(char byte) {
    if (pendingCount == (int)sizeof pendingOutput) writePendingOutput();
    pendingOutput[pendingCount++] = byte;
}

// The cell in decimal as "%d" prints it.
static void putDecimal(s32 value) {
    char digits[10];
    int count = 0;
    u32 magnitude = value < 0 ? 0u - (u32)value : (u32)value;
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) putByte('-');
    while (count)
        putByte(digits[--count]);
}

static bool pollPlatform(void) {
    writePendingOutput();
    return aptRunPoll();
}

// ---- Counting commands: the step limit and the poll.

typedef struct {
    u64 steps;
    u64 limit;
    u64 nextPoll;
} Budget;

static Budget budget;

// The prepared form of the code of the run in progress.
static const FastCode* code;

// Commands that fit before the next check (the limit or the next poll).
static u64 room(void) {
    u64 until = budget.limit < budget.nextPoll ? budget.limit : budget.nextPoll;
    return until - budget.steps;
}

// The plain stepper's check before one command: RUN_REACHED_END when it may be carried out, else
// why the run ends before it.
static RunEnd allowOneStep(void) {
    if (budget.steps == budget.limit) return RUN_STEP_LIMIT;
    if (budget.steps == budget.nextPoll) {
        budget.nextPoll += APT_RUN_POLL_INTERVAL;
        if (!pollPlatform()) return RUN_STOPPED;
    }
    budget.steps++;
    return RUN_REACHED_END;
}

// ---- Carrying out commands.

static s32 cellValue(void) {
    return program.cellPointer < TAPE_SIZE ? program.cells[program.cellPointer] : 0;
}

// `count` times the non-bracket command `kind`, at the current cell.
static void repeatCommand(u8 kind, s32 count) {
    s32 pointer = program.cellPointer;
    switch (kind) {
    case KIND_ADD:
        if (pointer < TAPE_SIZE) program.cells[pointer] = addTimes(program.cells[pointer], count);
        break;
    case KIND_SUB:
        if (pointer < TAPE_SIZE)
            program.cells[pointer] = subtractTimes(program.cells[pointer], count);
        break;
    case KIND_RIGHT:
        program.cellPointer = pointer > INT32_MAX - count ? INT32_MAX : pointer + count;
        break;
    case KIND_LEFT: program.cellPointer = pointer > count ? pointer - count : 0; break;
    case KIND_PUT:
        for (s32 i = 0; i < count; i++)
            putByte((char)cellValue());
        break;
    case KIND_PRINT:
        for (s32 i = 0; i < count; i++)
            putDecimal(cellValue());
        break;
    default: break;
    }
}

// A stretch done at once, if every cell it reaches lies on the tape.
static bool runStretch(const FastEntry* entry) {
    s32 pointer = program.cellPointer;
    if (pointer + entry->lowest < 0 || pointer >= TAPE_SIZE - entry->highest) return false;
    s32* base = &program.cells[pointer];
    const FastChange* change = &code->stretchChanges[entry->first];
    for (s32 i = 0; i < entry->changes; i++, change++) {
        s32* cell = base + change->offset;
        switch (change->kind) {
        case KIND_ADD: *cell = addTimes(*cell, change->count); break;
        case KIND_SUB: *cell = subtractTimes(*cell, change->count); break;
        case KIND_PUT:
            for (s32 n = 0; n < change->count; n++)
                putByte((char)*cell);
            break;
        default:
            for (s32 n = 0; n < change->count; n++)
                putDecimal(*cell);
            break;
        }
    }
    program.cellPointer = pointer + entry->shift;
    return true;
}

enum { NEVER_ENDS = 0 };

// The inverse of an odd number modulo 2^32.
static u32 inverseOfOdd(u32 odd) {
    u32 inverse = odd; // right in the lowest 3 bits; each round doubles the bits that are right
    for (int round = 0; round < 5; round++)
        inverse *= 2u - odd * inverse;
    return inverse;
}

// The passes a loop makes over a start cell holding `value`, or NEVER_ENDS.
static u64 passesOf(const FastEntry* entry, s32 value) {
    u64 per = (u64)entry->startCount;
    if (entry->startKind == KIND_SUB) {
        // The "-" needed to bring the cell to 0: a negative cell needs one, the smallest value
        // goes round through the largest.
        u64 needed = value > 0 ? (u64)value : value == INT32_MIN ? (u64)1 << 31 : 1;
        return (needed + per - 1) / per;
    }
    if (entry->startKind == KIND_NOP) return value == 0 ? 1 : NEVER_ENDS;
    // "+" per times a pass: the first n >= 1 with value + n * per = 0 modulo 2^32.
    u32 missing = 0u - (u32)value;
    int twos = __builtin_ctz((u32)per);
    u32 mask = (u32)((((u64)1) << twos) - 1);
    if (missing & mask) return NEVER_ENDS;
    u64 modulus = (u64)1 << (32 - twos);
    u64 passes = ((u64)(missing >> twos) * inverseOfOdd((u32)per >> twos)) & (modulus - 1);
    return passes == 0 ? modulus : passes;
}

// The passes of a scan from the current cell, or NEVER_ENDS (going left, cell 0 is not 0).
static u64 scanPasses(const FastEntry* entry) {
    s32 step = entry->length;
    s32 pointer = program.cellPointer;
    u64 passes = 0;
    if (entry->startKind == KIND_RIGHT) {
        do {
            pointer = pointer > INT32_MAX - step ? INT32_MAX : pointer + step;
            passes++;
        } while (pointer < TAPE_SIZE && program.cells[pointer] != 0);
        return passes;
    }
    for (;;) {
        pointer = pointer > step ? pointer - step : 0;
        passes++;
        if (pointer >= TAPE_SIZE || program.cells[pointer] == 0) return passes;
        if (pointer == 0) return NEVER_ENDS; // stays at cell 0, which is not 0
    }
}

static void applyScan(const FastEntry* entry, u64 passes) {
    u64 distance = passes * (u64)entry->length;
    u64 pointer = (u64)program.cellPointer;
    if (entry->startKind == KIND_RIGHT) {
        pointer = pointer + distance > INT32_MAX ? INT32_MAX : pointer + distance;
    } else {
        pointer = pointer > distance ? pointer - distance : 0;
    }
    program.cellPointer = (s32)pointer;
}

// `passes` passes of the loop whose "[" is at `open`, as the steps would leave them.
static void applyPasses(const FastEntry* entry, s32 open, u64 passes) {
    program.loopStack[program.loopDepth + 1] = open;
    if (entry->fold == FOLD_SCAN) {
        applyScan(entry, passes);
        return;
    }
    s32* base = &program.cells[program.cellPointer];
    const FastChange* change = &code->loopChanges[entry->first];
    for (s32 i = 0; i < entry->changes; i++, change++)
        base[change->offset] =
            changeTimes(change->kind, base[change->offset], passes * (u64)change->count);
    if (entry->startKind != KIND_NOP)
        *base = changeTimes(entry->startKind, *base, passes * (u64)entry->startCount);
}

enum { LOOP_DONE, LOOP_AGAIN, LOOP_STEP, LOOP_STOPPED };

// A loop done in closed form: all of it (LOOP_DONE), the passes that fit before the next check
// (LOOP_AGAIN: go on at the "[" again), none (LOOP_STEP: go one command at a time), or a poll
// that stopped the run before the loop (LOOP_STOPPED).
static int runLoop(const FastEntry* entry, s32 open) {
    s32 depth = program.loopDepth;
    s32 pointer = program.cellPointer;
    if (depth < -1 || depth >= LOOP_STACK_SIZE - 1) return LOOP_STEP;
    u64 passes;
    if (entry->fold == FOLD_SCAN) {
        passes = scanPasses(entry);
    } else {
        if (pointer + entry->lowest < 0 || pointer >= TAPE_SIZE - entry->highest) return LOOP_STEP;
        passes = passesOf(entry, program.cells[pointer]);
    }
    u64 perPass = (u64)entry->length + 2;
    if (passes != NEVER_ENDS && passes * perPass <= budget.limit - budget.steps) {
        u64 work = passes * perPass;
        if (work > room()) { // crosses a poll point: poll once, before the loop
            if (!pollPlatform()) return LOOP_STOPPED;
            u64 after = budget.steps + work;
            budget.nextPoll =
                (after + APT_RUN_POLL_INTERVAL - 1) / APT_RUN_POLL_INTERVAL * APT_RUN_POLL_INTERVAL;
        }
        applyPasses(entry, open, passes);
        budget.steps += work;
        return LOOP_DONE;
    }
    u64 fitting = room() / perPass;
    if (fitting == 0) return LOOP_STEP;
    applyPasses(entry, open, fitting);
    budget.steps += fitting * perPass;
    return LOOP_AGAIN;
}

// "[" and "]" as the plain stepper does them. False when the run ends early here.
static bool openLoop(s32 position) {
    program.loopDepth = (s32)((u32)program.loopDepth + 1u);
    if (program.loopDepth < 0 || program.loopDepth >= LOOP_STACK_SIZE) return false;
    program.loopStack[program.loopDepth] = position;
    return true;
}

static bool closeLoop(s32* position) {
    s32 depth = program.loopDepth;
    program.loopDepth = (s32)((u32)depth - 1u);
    if (depth < 0) return false; // the stack is empty
    if (cellValue() != 0 && depth < LOOP_STACK_SIZE) {
        *position = program.loopStack[depth];
    } else {
        (*position)++;
    }
    return true;
}

// Carries out the command at `position` `count` times (brackets: once); false at an early end.
static bool carryOut(const FastEntry* entry, s32* position, s32 count) {
    switch (entry->kind) {
    case KIND_OPEN:
        if (!openLoop(*position)) return false;
        (*position)++;
        return true;
    case KIND_CLOSE: return closeLoop(position);
    default:
        repeatCommand(entry->kind, count);
        *position += count;
        return true;
    }
}

// Runs from position 0 until the end mark or an early end; says which.
static RunEnd executeToEnd(void) {
    s32 position = 0;
    for (;;) {
        if ((u32)position >= (u32)CODE_SIZE) return RUN_REACHED_END; // reads as the end mark
        const FastEntry* entry = &code->entries[position];
        if (entry->kind == KIND_END) return RUN_REACHED_END;
        if (entry->fold == FOLD_LOOP || entry->fold == FOLD_SCAN) {
            int result = runLoop(entry, position);
            if (result == LOOP_DONE) {
                position += entry->length + 2;
                continue;
            }
            if (result == LOOP_AGAIN) continue;
            if (result == LOOP_STOPPED) return RUN_STOPPED;
        } else if (entry->fold == FOLD_STRETCH && (u64)entry->length <= room() &&
                   runStretch(entry)) {
            budget.steps += entry->length;
            position += entry->length;
            continue;
        }
        s32 count = entry->run;
        if ((u64)count <= room()) {
            budget.steps += count;
        } else {
            RunEnd early = allowOneStep();
            if (early != RUN_REACHED_END) return early;
            count = 1;
        }
        if (!carryOut(entry, &position, count)) return RUN_LOOP_STACK;
    }
}

RunResult runCodeFast(void) {
    code = fastPrepareCode();
    u64 limit = aptRunStepLimit();
    budget.steps = 0;
    budget.limit = limit ? limit : UINT64_MAX;
    budget.nextPoll = APT_RUN_POLL_INTERVAL;
    RunEnd end = executeToEnd();
    writePendingOutput();
    if (end == RUN_REACHED_END) resetTape();
    return RunResult{end, budget.steps};
}
