// The fast executor: the same runs as the plain stepper, with whole runs of commands, whole
// straight stretches of code and whole simple loops carried out at once.
//
// When a run starts, the code buffer is prepared into a table with one entry per position (the
// table is kept while the code stays the same). A "]" jumps to whatever position its slot holds,
// so every position has an entry of its own: the run of the same command that starts there. On top
// of that:
// - a stretch of code between two brackets, entered at its first position, is done in one go
//   (its cell changes relative to the pointer and its output in order, then the pointer's shift),
//   while the pointer cannot reach a stop (cell 0, or the largest pointer) on the way;
// - a "[" whose loop body holds only "+-<>" that leave the pointer where it started, and change
//   every cell only upwards or only downwards, is done in closed form: the number of passes follows
//   from the start cell, and every other cell changes by that many times its change per pass;
// - a "[" whose body is one run of ">" or of "<" is done as a scan for the first cell of 0 in
//   steps of that run;
// - a "[" whose body holds any other code without brackets (output, both changes on one cell, a
//   net shift) is done pass after pass in one go: each pass the body's changes in order (or, where
//   a stop is in reach, its runs one by one), the test at the end of each pass, and the stack
//   written once.
// Cells past the tape's last one read 0 and take no writes, in the shortcuts as in single steps.
// Every loop done at once still leaves what its pushes and pops leave: the depth as it was and the
// slot above it holding the position of its "[".
//
// The entries are dispatched by computed goto, with the pointer and the room before the next check
// (the step limit or the next poll) kept in locals. Each shortcut applies only while it leaves
// exactly what one-command steps would; where it does not (the loop stack at an end, the step
// limit or a poll falling inside), the executor goes one run, or one command, at a time, as the
// plain stepper does. Commands are counted exactly throughout (run_budget.h), and the platform is
// polled at the same counts as the plain stepper polls it, except before a loop done at once that
// crosses an interval poll, where it is polled once before the loop (unless it has just polled).
//
// The workbench's pauses keep every shortcut that cannot meet them: no run, stretch, run of
// brackets or loop done at once spans a breakpoint (the code is prepared again when the breakpoints
// change), and a marked position polls first. While a cell is watched, each shortcut that could
// change that cell or bring the pointer to it goes one command at a time instead, each command
// checked as the plain stepper checks it. A loop done at once whose own "]" ends it below the depth
// asked for pauses right after it. Where a poll puts the run back (a rewind) or changes what may
// pause it, the dispatch starts again from the Program state, so that no loop done at once crosses
// it. Where the host yields at polls, the dispatch leaves off at each poll for the run's own loop
// to make it, and goes back in where it left off: at the entry, in the single command, or after
// the poll before a loop or nest done at once, which it then does as it would have.
#include <string.h>

#include "system/interpreter/fast_cells.h"
#include "system/interpreter/fast_code.h"
#include "system/interpreter/fast_nest.h"
#include "system/interpreter/fast_output.h"
#include "system/interpreter/fast_scan.h"
#include "system/interpreter/interpreter.h"
#include "system/interpreter/native_code.h"
#include "system/interpreter/run_budget.h"
#include "system/program/state.h"

// ---- Counting commands: the step limit and the poll (run_budget.h), here with the count kept as
// the room left before the next check while the dispatch runs.

// The prepared form of the code of the run in progress.
static const FastCode* code;

// Where the host yields at polls, where the dispatch goes back in after a poll that let the run go
// on as it was: at the entry of runNextPosition, in the one command at a time there, in the loop
// done at once there, or in the nest done at once there (its passes, carried out before the poll,
// kept aside).
typedef enum { GO_ON_AT_ENTRY, GO_ON_ONE_STEP, GO_ON_PASSES, GO_ON_NEST } GoOnAt;
static GoOnAt goOnAt;
static u64 nestUsed;   // the commands of the nest's passes carried out
static bool nestEnded; // and whether they ended it

// The native code, where a generator was handed over, and the generator and the version of the
// prepared code it was last compiled with, if any (compiledOk: whether that compile succeeded).
static const NativeCompiler* compiler = nullptr;
static const NativeCompiler* compiledBy = nullptr; // none yet
static u32 compiledVersion = 0;
static bool compiledOk = false;

void fastUseNativeCode(const NativeCompiler* given) {
    compiler = given;
}

// The commands a run carries out in the dispatch alone before the native code is compiled, so
// that a short run never pays for it: the first interval poll (or the next check after it).
static u64 nativeAfter = APT_RUN_POLL_INTERVAL;

// The room below which the native code hands the run back to the dispatch up to the next check.
enum { NATIVE_LEAST_ROOM = 2 * CODE_SIZE };

void fastNativeCodeAfter(u64 count) {
    nativeAfter = count;
}

// Whether the native code may carry out the run from here: none before nativeAfter commands, or
// while a breakpoint, a watch or a depth to pause below is set; compiled anew where the code is
// prepared anew.
static bool nativeMayRun(void) {
    if (compiler == nullptr || runBudget.steps < nativeAfter || runPauses.anyMarked ||
        runPauses.watch != APT_WATCH_NONE || runPauses.pauseBelow != INT32_MIN)
        return false;
    if (compiledBy != compiler || compiledVersion != code->version) {
        static const NativeOutput output = {fastOutput, &fastOutputUsed, FAST_OUTPUT_BLOCK,
                                            fastOutputBytes, fastOutputDecimals};
        compiledOk = compiler->compile(code, &output);
        compiledBy = compiler;
        compiledVersion = code->version;
    }
    return compiledOk;
}

// Leaves the dispatch for the run's loop to poll, to go back in `at` after it.
static RunEnd leaveToPoll(bool atBreakpoint, GoOnAt at) {
    runBudgetLeaveToPoll(atBreakpoint);
    goOnAt = at;
    return RUN_STOPPED; // not an end: the run's loop sees the poll due
}

// Polls at the budget's count; where the host changed what may pause the run, the code is
// prepared again.
static RunPollOutcome pollPlatform(bool atBreakpoint) {
    if (!aptRunOutputInBlocks()) fastOutputFlush();
    RunPollOutcome outcome = runBudgetPoll(atBreakpoint);
    if (outcome == RUN_POLL_REWOUND || outcome == RUN_POLL_CHANGED) code = fastPrepareCode();
    return outcome;
}

// The plain stepper's check before the command at `position`: RUN_REACHED_END when it may be
// carried out, or when a poll put the run elsewhere (*outcome says so), else why the run ends.
static RunEnd allowOneStep(s32 position, RunPollOutcome* outcome) {
    *outcome = RUN_POLL_GO_ON;
    if (runBudget.steps == runBudget.limit) return RUN_STEP_LIMIT;
    bool atBreakpoint = runStopsAt(position);
    if (atBreakpoint || runBudget.steps == runBudget.nextPoll ||
        runBudget.steps == runBudget.pauseAt) {
        if (runBudget.yields) return leaveToPoll(atBreakpoint, GO_ON_ONE_STEP);
        *outcome = pollPlatform(atBreakpoint);
        if (*outcome == RUN_POLL_STOP) return RUN_STOPPED;
        if (*outcome != RUN_POLL_GO_ON) return RUN_REACHED_END;
    }
    runBudget.steps++;
    return RUN_REACHED_END;
}

// The next multiple of the poll interval above `count`.
static u64 intervalAbove(u64 count) {
    return (count / APT_RUN_POLL_INTERVAL + 1) * APT_RUN_POLL_INTERVAL;
}

// How many of a loop's `passes` (NEVER_ENDS: no end in sight) of `perPass` commands each to do at
// once now, out of the room `left` before the next check, which it takes them from: all of them
// when they end before the step limit (an interval poll they cross is polled once, before them,
// unless the run has just polled there), else as many as fit before the next check; 0 when not
// one fits; POLL_TOOK_OVER when that poll said anything but go on (pollSaid says what), and none
// of them is done. `polled`: that poll has just been made, from the run's loop (the host yields
// at polls, where the dispatch leaves off for it, as if told to stop).
enum : u64 { POLL_TOOK_OVER = UINT64_MAX };
static RunPollOutcome pollSaid;

static inline u64 passesNow(u64 passes, u64 perPass, u64* left, bool polled) {
    u64 work = passes * perPass; // passes <= 2^32, perPass <= CODE_SIZE + 1: no overflow
    if (!polled && passes != NEVER_ENDS && work <= *left) { // the usual case: before the check
        *left -= work;
        return passes;
    }
    u64 steps = runNextCheck() - *left;
    if (polled || (passes != NEVER_ENDS && runPollMayMove() && work <= runBudget.limit - steps)) {
        // Crosses a poll point: polls here, before them.
        runBudget.steps = steps;
        if (!polled && runBudget.lastPollAt != steps) {
            if (runBudget.yields) {
                leaveToPoll(false, GO_ON_PASSES);
                pollSaid = RUN_POLL_STOP;
                return POLL_TOOK_OVER;
            }
            pollSaid = pollPlatform(false);
            if (pollSaid != RUN_POLL_GO_ON) return POLL_TOOK_OVER;
        }
        if (runBudget.asked) { // the host wants the next poll within them: not at once
            *left = runNextCheck() - steps;
            u64 fitting = *left / perPass;
            *left -= fitting * perPass;
            return fitting;
        }
        u64 after = steps + work;
        runBudget.nextPoll = intervalAbove(after - 1);
        *left = runNextCheck() - after;
        return passes;
    }
    u64 fitting = *left / perPass;
    *left -= fitting * perPass;
    return fitting;
}

// ---- One command at a time, at a check, on the Program state's pointer.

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
    if (cellAt(program.cellPointer) != 0 && depth < LOOP_STACK_SIZE) {
        *position = program.loopStack[depth];
    } else {
        (*position)++;
    }
    return true;
}

// Carries out the one command at `position`; false at an early end.
static bool carryOutOne(const FastEntry* entry, s32* position) {
    switch (entry->kind) {
    case KIND_OPEN:
        if (!openLoop(*position)) return false;
        (*position)++;
        return true;
    case KIND_CLOSE: return closeLoop(position);
    default:
        program.cellPointer = runAt(entry->kind, 1, program.cellPointer);
        (*position)++;
        return true;
    }
}

// ---- The shortcuts, on the pointer the dispatch keeps.

// The passes of a scan from `pointer`, or NEVER_ENDS (going left, cell 0 is not 0).
static inline u64 scanPasses(const FastEntry* entry, s32 pointer) {
    s32 step = entry->length;
    u64 passes = 0;
    if (step == 1 && entry->startKind == KIND_RIGHT && pointer < TAPE_SIZE - 1)
        return (u64)(firstZeroFrom(program.cells, pointer + 1) - pointer);
    if (step == 1 && entry->startKind == KIND_LEFT && pointer >= 1 && pointer <= TAPE_SIZE) {
        s32 zero = lastZeroFrom(program.cells, pointer - 1);
        return zero < 0 ? (u64)NEVER_ENDS : (u64)(pointer - zero);
    }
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

static inline s32 applyScan(const FastEntry* entry, s32 pointer, u64 passes) {
    u64 distance = passes * (u64)entry->length;
    if (entry->startKind == KIND_RIGHT)
        return (u64)pointer + distance > INT32_MAX ? INT32_MAX : (s32)(pointer + distance);
    return (u64)pointer > distance ? (s32)(pointer - distance) : 0;
}

// One pass of the body of the loop at `open` as its commands do it, stops included.
static inline s32 exactPass(const FastEntry* open, s32 pointer) {
    const FastEntry* end = open + 1 + open->length;
    for (const FastEntry* run = open + 1; run < end; run += run->run)
        pointer = runAt(run->kind, run->run, pointer);
    return pointer;
}

// ---- The watch: whether a shortcut could change the watched cell or bring the pointer to it.
// Where it could, the executor goes one command at a time, each checked as the plain stepper
// checks it, so that it pauses right after the very command.

// The span of `entry` (a stretch, or one pass of a loop body) from `pointer`; where a stop is in
// reach (the pointer held at cell 0 or at the largest pointer) the span is another: always.
static inline bool watchReaches(const FastEntry* entry, s32 pointer) {
    if (!noStopInReach(entry, pointer)) return true;
    if (runPauses.watch == APT_WATCH_POINTER && entry->lowest == entry->highest)
        return false; // the pointer stays where it is
    int64_t cell = runPauses.watchedCell;
    return cell >= (int64_t)pointer + entry->lowest && cell <= (int64_t)pointer + entry->highest;
}

// A run of `count` moves from `pointer` (`right` or left).
static inline bool watchedMoveReaches(s32 pointer, s32 count, bool right) {
    if (runPauses.watch != APT_WATCH_POINTER) return false;
    int64_t cell = runPauses.watchedCell;
    return right ? cell > pointer && cell <= (int64_t)pointer + count
                 : cell < pointer && cell >= (int64_t)pointer - count;
}

// A scan from `pointer`.
static inline bool watchedScanReaches(const FastEntry* entry, s32 pointer) {
    if (runPauses.watch != APT_WATCH_POINTER) return false;
    u64 passes = scanPasses(entry, pointer);
    if (passes == NEVER_ENDS) return true;
    s32 end = applyScan(entry, pointer, passes);
    s32 cell = runPauses.watchedCell;
    return entry->startKind == KIND_RIGHT ? cell > pointer && cell <= end
                                          : cell < pointer && cell >= end;
}

// Passes of the loop at `open` one after another while a whole pass fits in `left` (and, where
// `watched`, while a pass cannot reach the watched cell): by its changes in order where `inOrder`
// and no stop is in reach, else as its commands do it. True if the loop ended (its cell read 0 at
// the "]"), false if it goes on at its "[".
static inline __attribute__((always_inline)) bool runPasses(const FastEntry* open, s32* pointer,
                                                            u64* left, bool inOrder, bool watched) {
    u64 perPass = (u64)open->length + 2;
    const FastChange* changes = &code->loopChanges[open->first];
    s32 p = *pointer;
    bool ended = false;
    while (*left >= perPass && !ended) {
        if (watched && watchReaches(open, p)) break;
        *left -= perPass;
        if (inOrder && noStopInReach(open, p)) {
            applyChanges(changes, open->changes, p);
            p += open->shift;
        } else {
            p = exactPass(open, p);
        }
        ended = cellAt(p) == 0;
    }
    *pointer = p;
    return ended;
}

// ---- The dispatch.

// Runs from runNextPosition (0 at the start) until the end mark, an early end or a poll left to the
// run's loop (runBudget.pollDue); says which. `from`: where it goes back in after such a poll. The
// handlers are labels of this one function, so that the pointer and the room stay in registers
// and each handler jumps straight to the next entry's (labels as values, which gcc and clang both
// have). Never inlined: where the host yields, the calls above it can unwind and this one need not.
static __attribute__((noinline)) RunEnd executeToEnd(GoOnAt from) {
    // In the order of the kinds and the operations (fast_code.h).
    static const void* const handlers[OP_COUNT] = {&&add,          &&sub,
                                                   &&right,        &&left,
                                                   &&print,        &&open,
                                                   &&put,          &&close,
                                                   &&end,          &&nop,
                                                   &&stretch,      &&closedLoop,
                                                   &&scan,         &&passes,
                                                   &&nest,         &&breakpoint,
                                                   &&watchAdd,     &&watchSub,
                                                   &&watchRight,   &&watchLeft,
                                                   &&watchStretch, &&watchClosedLoop,
                                                   &&watchScan,    &&watchPasses,
                                                   &&watchNest};
    // Where the native code carries out the run, every entry goes to it first.
    static const void* const toNative[OP_COUNT] = {
        &&native, &&native, &&native, &&native, &&native, &&native, &&native, &&native, &&native,
        &&native, &&native, &&native, &&native, &&native, &&native, &&native, &&native, &&native,
        &&native, &&native, &&native, &&native, &&native, &&native, &&native};
    static_assert(sizeof toNative / sizeof *toNative == OP_COUNT, "every operation listed");
    const void* const* table = handlers;
    const FastEntry* const entries = code->entries;
    const FastEntry* e = entries;
    s32 p = 0;
    s32 depth = 0;
    u64 left = 0; // commands that fit before the next check
    RunEnd ended = RUN_REACHED_END;
    RunPollOutcome outcome = RUN_POLL_GO_ON;
    bool polled = false; // the poll before the loop done at once at e has just been made

#define DISPATCH()                                                                                 \
    do {                                                                                           \
        goto* table[e->go];                                                                        \
    } while (0)
// Takes n commands from the room, or goes one command at a time through the check.
#define TAKE(n)                                                                                    \
    do {                                                                                           \
        if ((u64)(n) > left) goto oneStep;                                                         \
        left -= (u64)(n);                                                                          \
    } while (0)
#define POSITION() ((s32)(e - entries))
// The pointer and the depth kept in locals, into the Program state, with the position of the
// command carried out next (before a poll, at the end).
#define SYNC()                                                                                     \
    do {                                                                                           \
        program.cellPointer = p;                                                                   \
        program.loopDepth = depth;                                                                 \
        runNextPosition = POSITION();                                                              \
    } while (0)
// After a loop done at once: its "]" ended it, which pauses the run below the depth asked for.
#define LOOP_DONE()                                                                                \
    do {                                                                                           \
        if (depth < runPauses.pauseBelow) goto loopEnded;                                          \
    } while (0)

resume: // at the start, and where a poll put the run elsewhere or changed what may pause it
    e = entries + ((u32)runNextPosition < (u32)CODE_SIZE ? runNextPosition : CODE_SIZE);
    p = program.cellPointer;
    depth = program.loopDepth;
    left = runNextCheck() - runBudget.steps;
    table = nativeMayRun() ? toNative : handlers;
    if (from != GO_ON_AT_ENTRY) { // after a poll made from the run's loop
        GoOnAt at = from;
        from = GO_ON_AT_ENTRY;
        if (at == GO_ON_ONE_STEP) goto oneStep;
        if (at == GO_ON_NEST) goto nestPolled;
        // The loop done at once that the poll was made before, by its own handler (never the
        // native code, which would take room from after the poll).
        polled = true;
        goto* handlers[e->go];
    }
    DISPATCH();
add : {
    s32 n = e->run;
    TAKE(n);
    if (p < TAPE_SIZE) program.cells[p] = addTimes(program.cells[p], (u64)n);
    e += n;
    DISPATCH();
}
sub : {
    s32 n = e->run;
    TAKE(n);
    if (p < TAPE_SIZE) program.cells[p] = subtractTimes(program.cells[p], (u64)n);
    e += n;
    DISPATCH();
}
right : {
    s32 n = e->run;
    TAKE(n);
    p = p > INT32_MAX - n ? INT32_MAX : p + n;
    e += n;
    DISPATCH();
}
left : {
    s32 n = e->run;
    TAKE(n);
    p = p > n ? p - n : 0;
    e += n;
    DISPATCH();
}
print:
put:
nop : {
    s32 n = e->run;
    TAKE(n);
    runAt(e->kind, n, p);
    e += n;
    DISPATCH();
}
open : {
    s32 n = e->brackets; // a run of "[": all its pushes at once where the stack takes them
    if (n > 1 && (u64)n <= left && depth >= -1 && depth < LOOP_STACK_SIZE - n) {
        left -= (u64)n;
        for (s32 i = 1; i <= n; i++)
            program.loopStack[depth + i] = e->position + i - 1;
        depth += n;
        e += n;
        DISPATCH();
    }
    TAKE(1);
    depth = (s32)((u32)depth + 1u);
    if ((u32)depth >= (u32)LOOP_STACK_SIZE) {
        ended = RUN_LOOP_STACK;
        goto finish;
    }
    program.loopStack[depth] = e->position;
    e++;
    DISPATCH();
}
close : {
    if (cellAt(p) == 0) { // a run of "]" on a cell of 0: all its pops at once, none jumps
        s32 n = e->brackets;
        if ((u64)n <= left && depth >= n - 1 && depth >= 0 && depth - n >= runPauses.pauseBelow) {
            left -= (u64)n;
            depth -= n;
            e += n;
            DISPATCH();
        }
    }
    TAKE(1);
    s32 top = depth;
    depth = (s32)((u32)top - 1u);
    if (top < 0) { // the stack is empty
        ended = RUN_LOOP_STACK;
        goto finish;
    }
    if (cellAt(p) == 0 || top >= LOOP_STACK_SIZE) {
        e++;
        LOOP_DONE();
        DISPATCH();
    }
    s32 slot = program.loopStack[top];
    if (slot == e->partner) { // the usual case: its own "[", known without the slot's load
        e = entries + e->partner;
    } else {
        e = entries + ((u32)slot < (u32)CODE_SIZE ? slot : CODE_SIZE);
    }
    DISPATCH();
}
end:
    goto finish;
native
    : { // the native code carries out what it can, and leaves the entry it stops at to its handler
    NativeRegisters registers = {POSITION(), p, depth, left};
    compiler->run(&registers);
    e = entries + registers.position;
    p = registers.pointer;
    depth = registers.depth;
    left = registers.left;
    // Near the check, what is left of the room no longer holds a run of brackets or a loop: the
    // native code would give each entry back at once. The dispatch goes on alone up to the check.
    if (left < NATIVE_LEAST_ROOM) table = handlers;
    goto* handlers[e->go];
}
stretch:
    if ((u64)e->length > left || !noStopInReach(e, p)) goto* handlers[e->kind];
    left -= (u64)e->length;
    applyChanges(&code->stretchChanges[e->first], e->changes, p);
    p += e->shift;
    e += e->length;
    DISPATCH();
closedLoop : {
    if ((u32)depth + 1u >= (u32)LOOP_STACK_SIZE) goto open; // "[" ends the run there
    if (!noStopInReach(e, p)) goto passesOneByOne;
    u64 all = passesOf(e, p);
    SYNC();
    u64 now = passesNow(all, (u64)e->length + 2, &left, polled);
    polled = false;
    if (now == POLL_TOOK_OVER) goto pollTookOver;
    if (now == 0) goto open;
    program.loopStack[depth + 1] = e->position;
    applyClosedForm(code, e, p, now);
    if (now != all) DISPATCH();
    e += e->length + 2;
    LOOP_DONE();
    DISPATCH();
}
scan : {
    if ((u32)depth + 1u >= (u32)LOOP_STACK_SIZE) goto open;
    u64 all = scanPasses(e, p);
    SYNC();
    u64 now = passesNow(all, (u64)e->length + 2, &left, polled);
    polled = false;
    if (now == POLL_TOOK_OVER) goto pollTookOver;
    if (now == 0) goto open;
    program.loopStack[depth + 1] = e->position;
    p = applyScan(e, p, now);
    if (now != all) DISPATCH();
    e += e->length + 2;
    LOOP_DONE();
    DISPATCH();
}
passes:
passesOneByOne : {
    if ((u32)depth + 1u >= (u32)LOOP_STACK_SIZE || left < (u64)e->length + 2) goto open;
    program.loopStack[depth + 1] = e->position;
    if (!runPasses(e, &p, &left, e->op == OP_PASSES, false)) DISPATCH();
    e += e->length + 2;
    LOOP_DONE();
    DISPATCH();
}
nest : {
    u32 base = (u32)depth + 1u; // the slot of its own "["
    if (base >= (u32)LOOP_STACK_SIZE || base + (u32)e->levels > (u32)LOOP_STACK_SIZE) goto open;
    if (!noStopInReach(e, p)) goto open;
    if ((s32)base < runPauses.pauseBelow) goto open; // its inner loops' ends pause the run
    u64 steps = runNextCheck() - left;
    nestEnded = false;
    u64 room = runPollMayMove() ? runBudget.limit - steps : left;
    nestUsed = fastNestRun(code, e, p, room, &nestEnded);
    if (nestUsed == 0) goto open;
    if (nestUsed <= left) {
        left -= nestUsed;
        goto nestDone;
    }
    // Crosses a poll point: polls before it, on the tape as it was.
    fastNestSwap();
    SYNC();
    runBudget.steps = steps;
    if (runBudget.lastPollAt != steps) {
        if (runBudget.yields) return leaveToPoll(false, GO_ON_NEST);
        outcome = pollPlatform(false);
        if (outcome == RUN_POLL_STOP) goto stoppedAtPoll;
        if (outcome != RUN_POLL_GO_ON) goto resume;
    }
    goto nestPolled;
}
nestPolled : { // the run went on from the poll before the nest, its passes kept aside
    u64 steps = runBudget.steps;
    if (runBudget.asked) { // the host wants the next poll within it: not at once
        left = runNextCheck() - steps;
        goto open;
    }
    fastNestSwap();
    u64 after = steps + nestUsed;
    runBudget.nextPoll = intervalAbove(after - 1);
    left = runNextCheck() - after;
}
nestDone:
    memcpy(&program.loopStack[depth + 1], &code->nestSlots[e->firstSlot],
           (size_t)e->levels * sizeof *program.loopStack);
    if (!nestEnded) DISPATCH();
    e += e->length + 2;
    LOOP_DONE();
    DISPATCH();
breakpoint : { // before the command here, unless the run has just polled here
    u64 steps = runNextCheck() - left;
    runBudget.steps = steps;
    if (!runStopsAt(POSITION()) || steps == runBudget.limit) goto* handlers[e->held];
    SYNC();
    if (runBudget.yields) return leaveToPoll(true, GO_ON_AT_ENTRY);
    outcome = pollPlatform(true);
    if (outcome == RUN_POLL_STOP) goto stoppedAtPoll;
    if (outcome != RUN_POLL_GO_ON) goto resume;
    left = runNextCheck() - steps;
    goto* handlers[e->held];
}
watchAdd:
watchSub:
    if (runPauses.watch == APT_WATCH_CHANGE && p == runPauses.watchedCell) goto oneStep;
    goto* handlers[e->op];
watchRight:
watchLeft:
    if (watchedMoveReaches(p, e->run, e->kind == KIND_RIGHT)) goto oneStep;
    goto* handlers[e->op];
watchStretch:
    if (watchReaches(e, p)) goto oneStep;
    goto stretch;
watchClosedLoop:
watchNest:
    if (watchReaches(e, p)) goto open;
    goto* handlers[e->op];
watchScan:
    if (watchedScanReaches(e, p)) goto open;
    goto scan;
watchPasses : {
    if (watchReaches(e, p)) goto open;
    if ((u32)depth + 1u >= (u32)LOOP_STACK_SIZE || left < (u64)e->length + 2) goto open;
    program.loopStack[depth + 1] = e->position;
    if (!runPasses(e, &p, &left, true, true)) DISPATCH();
    e += e->length + 2;
    LOOP_DONE();
    DISPATCH();
}
oneStep : {
    SYNC();
    runBudget.steps = runNextCheck() - left;
    ended = allowOneStep(POSITION(), &outcome);
    if (ended != RUN_REACHED_END) return ended;
    if (outcome != RUN_POLL_GO_ON) goto resume;
    s32 position = POSITION();
    s32 pointer = program.cellPointer, value = runWatchedValue();
    bool leavesLoop =
        e->kind == KIND_CLOSE && (cellAt(pointer) == 0 || program.loopDepth >= LOOP_STACK_SIZE);
    if (!carryOutOne(e, &position)) return RUN_LOOP_STACK;
    runNotePausesAfterOne(pointer, value, leavesLoop);
    e = entries + ((u32)position < (u32)CODE_SIZE ? position : CODE_SIZE);
    p = program.cellPointer;
    depth = program.loopDepth;
    left = runNextCheck() - runBudget.steps;
    // Into the native code once the run has gone on long enough, and where the room holds more
    // than the last few commands before a check.
    if (table == handlers && runBudget.steps >= nativeAfter && left >= NATIVE_LEAST_ROOM)
        table = nativeMayRun() ? toNative : handlers;
    DISPATCH();
}
loopEnded: // right after the "]" that ended a loop below the depth asked for
    runBudget.steps = runNextCheck() - left;
    runBudgetPauseAfter(APT_POLL_LOOP_END);
    left = 0;
    DISPATCH();
pollTookOver: // the poll before a loop done at once said stop, or put the run elsewhere
    if (pollSaid != RUN_POLL_STOP) goto resume;
stoppedAtPoll: // the Program state and the count are where the poll was (or where a rewind put
               // them)
    return RUN_STOPPED;
finish:
    SYNC();
    runBudget.steps = runNextCheck() - left;
    return ended;
#undef DISPATCH
#undef TAKE
#undef POSITION
#undef SYNC
#undef LOOP_DONE
}

// The run, with the polls the dispatch leaves off for made here, each going back in where it left
// off (or where the poll put the run, or, where it changed what may pause the run, at the entry).
static RunEnd executeWithPolls(void) {
    GoOnAt from = GO_ON_AT_ENTRY;
    for (;;) {
        RunEnd end = executeToEnd(from);
        if (!runBudgetTakePollDue()) return end;
        RunPollOutcome outcome = pollPlatform(runBudget.pollAtBreakpoint);
        if (outcome == RUN_POLL_STOP) return RUN_STOPPED;
        from = outcome == RUN_POLL_GO_ON ? goOnAt : GO_ON_AT_ENTRY;
    }
}

RunResult runCodeFast(void) {
    runBudgetStart();
    code = fastPrepareCode();
    RunEnd end = executeWithPolls();
    runNextPosition = -1;
    fastOutputFlush();
    if (end == RUN_REACHED_END) resetTape();
    return RunResult{end, runBudget.steps};
}
