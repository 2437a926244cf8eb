// The blocks of the WebAssembly code, one per position of the prepared code. Each does what the
// dispatch's handler of that entry does, where it does it in one of the common ways: runs of
// "+-<>", output, stretches and loops of "+" and "-" inside the tape, runs of "[" and "]" with the
// loop stack in range, and the loops done in closed form whose passes follow from a "-" on their
// start cell. Before each entry it checks the room left before the next check; wherever the room
// is short or the handler would do anything else (the loop stack at its ends, a stop in reach, a
// scan, a nest, the end mark), it goes out before the entry, and the dispatch does that entry.
//
// The locals the blocks keep: the position (set only on the way to the dispatch or out), the
// pointer, the depth and the room left (LEFT, 64 bits), and scratch values.
#include <stdint.h>

#include "native/cell_changes.h"
#include "native/wasm_writer.h"

namespace wasmCode {

static u32 addressOf(const void* data) {
    return (u32)(uintptr_t)data;
}

void BlockWriter::jumpTo(s32 target) {
    if (target > position && inRegion(target) && blockOf[target] != NO_BLOCK) {
        branch(BR, blockOf[target] - blockOf[position] - 1 + nesting);
        return;
    }
    i32(target);
    set(POSITION);
    // Back to the loop's branch table, on to the run function's for another region, or out to
    // the dispatch where the target has no block.
    bool out = target > last || blockOf[target] == NO_BLOCK;
    branch(BR, toLoop() + (out ? TO_DISPATCH : inRegion(target) ? 0 : TO_RUN));
}

void BlockWriter::exitHere() {
    i32(position);
    set(POSITION);
    branch(BR, toLoop() + TO_DISPATCH);
}

void BlockWriter::exitIf() {
    open(IF);
    exitHere();
    end();
}

void BlockWriter::take(s32 n) {
    roomShort(n);
    exitIf();
    takeRoom(n);
}

void BlockWriter::roomShort(s32 n) {
    get(LEFT);
    i64(n);
    op(I64_LT_U);
}

void BlockWriter::takeRoom(s32 n) {
    get(LEFT);
    i64(n);
    op(I64_SUB);
    set(LEFT);
}

void BlockWriter::takeRoom(Local commands) {
    get(LEFT);
    get(commands);
    op(I64_SUB);
    set(LEFT);
}

void BlockWriter::addTo(Local l, s32 n) {
    get(l);
    i32(n);
    op(I32_ADD);
    set(l);
}

void BlockWriter::slotAbove() {
    get(DEPTH);
    i32(1);
    op(I32_ADD);
}

// Out before the entry unless the stack has room for the slot of a "[" pushed now.
void BlockWriter::exitUnlessSlotFree() {
    slotAbove();
    i32(LOOP_STACK_SIZE);
    op(I32_GE_U);
    exitIf();
}

void BlockWriter::cellOrZero() {
    get(POINTER);
    i32(TAPE_SIZE);
    op(I32_LT_U);
    open(IF, I32);
    get(POINTER);
    loadAt(program.cells);
    op(ELSE);
    i32(0);
    end();
}

void BlockWriter::cellsFrom(s32 lowest) {
    get(POINTER);
    if (lowest != 0) {
        i32(lowest);
        op(I32_ADD);
    }
    i32(2);
    op(I32_SHL);
    i32((s32)addressOf(program.cells));
    op(I32_ADD);
    set(ADDRESS);
}

void BlockWriter::unlessOnTape(const FastEntry& e, s32 orOut) {
    auto leave = [&] {
        if (orOut < 0) {
            exitIf();
        } else {
            branch(BR_IF, orOut);
        }
    };
    if (e.lowest < 0) {
        get(POINTER);
        i32(-e.lowest);
        op(I32_LT_S);
        leave();
    }
    get(POINTER);
    i32(TAPE_SIZE - e.highest);
    op(I32_GE_S);
    leave();
}

// The value on the stack, or 0 where it is below 0.
void BlockWriter::clampAtZero() {
    tee(VALUE);
    i32(0);
    get(VALUE);
    i32(0);
    op(I32_GE_S);
    op(SELECT);
}

// `count` times "+" or "-" (`kind`) on the value on the stack, left there.
void BlockWriter::changeValue(u8 kind, s32 count) {
    if (kind == KIND_ADD) {
        i32(count);
        op(I32_ADD);
    } else {
        subtractTimes(count);
    }
}

// The element of `array` at the index on the stack, in its place.
void BlockWriter::loadAt(const s32* array) {
    i32(2);
    op(I32_SHL);
    load(addressOf(array));
}

// `value` into the element of `array` at the index on the stack.
void BlockWriter::storeAt(const s32* array, s32 value) {
    i32(2);
    op(I32_SHL);
    i32(value);
    store(addressOf(array));
}

void BlockWriter::subtractTimes(s32 n) {
    i32(1);
    op(I32_SUB);
    clampAtZero();
    if (n > 1) { // from 0 or above: no wrap
        i32(n - 1);
        op(I32_SUB);
        clampAtZero();
    }
}

void BlockWriter::changes(const FastChange* first, s32 count, s32 lowest) {
    for (s32 i = 0; i < count; i++) {
        const FastChange& one = first[i];
        u32 at = cellOffset(one.offset, lowest);
        get(ADDRESS);
        get(ADDRESS);
        load(at);
        changeValue(one.kind, one.count);
        store(at);
    }
}

// A run of "+", "-", ">", "<" or of bytes that are no command.
void BlockWriter::run(const FastEntry& e) {
    s32 n = e.run;
    take(n);
    switch (e.kind) {
    case KIND_ADD:
    case KIND_SUB:
        get(POINTER);
        i32(TAPE_SIZE);
        op(I32_LT_U);
        open(IF);
        cellsFrom(0);
        get(ADDRESS);
        get(ADDRESS);
        load(0);
        changeValue(e.kind, n);
        store(0);
        end();
        break;
    case KIND_RIGHT: // at most the largest pointer
        get(POINTER);
        i32(n);
        op(I32_ADD);
        i32(INT32_MAX);
        get(POINTER);
        i32(INT32_MAX - n);
        op(I32_LE_S);
        op(SELECT);
        set(POINTER);
        break;
    case KIND_LEFT: // at least 0
        get(POINTER);
        i32(n);
        op(I32_SUB);
        i32(0);
        get(POINTER);
        i32(n);
        op(I32_GT_S);
        op(SELECT);
        set(POINTER);
        break;
    default: break;
    }
    jumpTo(e.position + n);
}

// A run of "." or ";": the current cell (0 past the tape) into the output. One "." goes straight
// into the block while it has room.
void BlockWriter::put(const FastEntry& e) {
    s32 n = e.run;
    take(n);
    cellOrZero();
    set(VALUE);
    if (e.kind == KIND_PRINT) {
        get(VALUE);
        i32(n);
        call(OUTPUT_DECIMALS);
        jumpTo(e.position + n);
        return;
    }
    auto bytes = [&](s32 count) { // the byte as a char, as the call takes it
        get(VALUE);
        i32(24);
        op(I32_SHL);
        i32(24);
        op(I32_SHR_S);
        i32(count);
        call(OUTPUT_BYTES);
    };
    if (n > 1) {
        bytes(n);
        jumpTo(e.position + n);
        return;
    }
    u32 used = addressOf(output->used);
    i32(0);
    load(used);
    tee(COUNT);
    i32(output->size);
    op(I32_EQ);
    open(IF);
    bytes(1);
    op(ELSE);
    get(COUNT);
    get(VALUE);
    memory(I32_STORE8, 0, addressOf(output->block));
    i32(0);
    get(COUNT);
    i32(1);
    op(I32_ADD);
    store(used);
    end();
    jumpTo(e.position + n);
}

// The positions from `first` on into the `n` stack slots from VALUE on: four at a time (the
// last four overlapping the four before where `n` is no multiple of 4), fewer one by one.
void BlockWriter::pushPositions(s32 first, s32 n) {
    u32 stack = addressOf(program.loopStack);
    get(VALUE);
    i32(2);
    op(I32_SHL);
    set(ADDRESS);
    if (n < 4) {
        for (s32 i = 0; i < n; i++) {
            get(ADDRESS);
            i32(first + i);
            store(stack + (u32)i * 4);
        }
        return;
    }
    for (s32 i = 0; i < n; i += 4) {
        s32 at = i + 4 <= n ? i : n - 4;
        get(ADDRESS);
        simd(V128_CONST);
        for (s32 slot = at; slot < at + 4; slot++)
            for (int byte = 0; byte < 4; byte++) // little-endian, as memory is
                body.byte((u8)((u32)(first + slot) >> (8 * byte)));
        simd(V128_STORE);
        body.unsignedNumber(2);
        body.unsignedNumber(stack + (u32)at * 4);
    }
}

// "[": a run of them pushed at once where the stack takes them all, else one.
void BlockWriter::openLoop(const FastEntry& e) {
    s32 n = e.brackets;
    // All at once from the run's first "[" (more never fit); from one inside it (reached only
    // from the dispatch or a jump back to it) one at a time, each running on into the next.
    bool inside = e.position > 0 && code->entries[e.position - 1].kind == KIND_OPEN &&
                  code->entries[e.position - 1].brackets == n + 1;
    if (n > 1 && n <= LOOP_STACK_SIZE && !inside) {
        open(BLOCK);
        slotAbove();
        tee(VALUE);
        i32(LOOP_STACK_SIZE - n + 1);
        op(I32_GE_U);
        branch(BR_IF, 0);
        roomShort(n);
        branch(BR_IF, 0);
        takeRoom(n);
        pushPositions(e.position, n);
        addTo(DEPTH, n);
        jumpTo(e.position + n);
        end();
    }
    roomShort(1);
    exitIf();
    slotAbove();
    tee(VALUE);
    i32(LOOP_STACK_SIZE);
    op(I32_GE_U);
    exitIf();
    takeRoom(1);
    get(VALUE);
    set(DEPTH);
    get(VALUE);
    storeAt(program.loopStack, e.position);
    jumpTo(e.position + 1);
}

// "]": on a cell of 0 a run of them popped at once; else one, which jumps to its slot's position.
void BlockWriter::closeLoop(const FastEntry& e) {
    s32 n = e.brackets;
    cellOrZero();
    op(I32_EQZ);
    open(IF);
    get(DEPTH);
    i32(n - 1);
    op(I32_LT_S);
    exitIf();
    take(n);
    addTo(DEPTH, -n);
    jumpTo(e.position + n);
    op(ELSE);
    get(DEPTH);
    i32(LOOP_STACK_SIZE);
    op(I32_GE_U);
    exitIf();
    take(1);
    get(DEPTH);
    loadAt(program.loopStack);
    set(VALUE);
    addTo(DEPTH, -1);
    if (e.partner <= last && blockOf[e.partner] != NO_BLOCK) { // the usual case: its own "["
        get(VALUE);
        i32(e.partner);
        op(I32_EQ);
        open(IF);
        jumpTo(e.partner);
        end();
    }
    // Any other slot through the region's branch table, which hands one outside the region on to
    // the run function's (the end mark's position past the buffer).
    get(VALUE);
    i32(CODE_SIZE);
    get(VALUE);
    i32(CODE_SIZE);
    op(I32_LT_U);
    op(SELECT);
    set(POSITION);
    branch(BR, toLoop());
    end();
}

// A stretch of "+-<>" whose cells all lie on the tape: its changes, then the pointer's shift.
// Else (and where it holds output) its first run, as the dispatch does it.
void BlockWriter::stretch(const FastEntry& e) {
    const FastChange* first = &code->stretchChanges[e.first];
    if (!onlyCellChanges(first, e.changes) || e.highest >= TAPE_SIZE) return;
    open(BLOCK); // out of it: the first run
    roomShort(e.length);
    branch(BR_IF, 0);
    unlessOnTape(e, 0);
    takeRoom(e.length);
    s32 lowest = e.lowest < 0 ? e.lowest : 0;
    cellsFrom(lowest);
    changes(first, e.changes, lowest);
    if (e.shift != 0) addTo(POINTER, e.shift);
    jumpTo(e.position + e.length);
    end();
}

// A loop of "+-<>" done pass after pass while each pass fits and its cells lie on the tape; it
// goes out at its "[" (the slot written, as after a pass) where either stops. Where the first
// pass does not fit, or the stack is full, its "[" as one command. The cells a pass changes are
// kept in locals through it; where the pointer ends a pass where it began, through all of them.
void BlockWriter::passes(const FastEntry& e) {
    const FastChange* first = &code->loopChanges[e.first];
    if (!onlyCellChanges(first, e.changes) || e.highest >= TAPE_SIZE) return;
    CellLocals held;
    held.offsets.push_back(0); // the cell each pass ends on, where it ends where it began
    for (s32 i = 0; i < e.changes; i++)
        if (held.local(first[i].offset) == NONE) held.offsets.push_back(first[i].offset);
    if (held.offsets.size() > CELL_LOCALS) return; // its "[" as one command
    s32 perPass = e.length + 2, lowest = e.lowest < 0 ? e.lowest : 0;
    bool stays = e.shift == 0;
    open(BLOCK); // out of it: the "["
    firstPassFits(e, perPass);
    if (stays) { // the same cells every pass
        unlessOnTape(e);
        cellsFrom(lowest);
        loadCells(held, lowest);
    }
    open(LOOP);
    roomShort(perPass);
    open(IF);
    if (stays) storeCells(held, lowest);
    exitHere();
    end();
    if (!stays) {
        unlessOnTape(e);
        cellsFrom(lowest);
        loadCells(held, lowest);
    }
    takeRoom(perPass);
    for (s32 i = 0; i < e.changes; i++) {
        Local cell = held.local(first[i].offset);
        get(cell);
        changeValue(first[i].kind, first[i].count);
        set(cell);
    }
    if (stays) {
        get(held.local(0));
    } else {
        storeCells(held, lowest);
        get(POINTER);
        i32(e.shift);
        op(I32_ADD);
        tee(POINTER);
        loadAt(program.cells);
    }
    branch(BR_IF, 0); // another pass while the cell it ends on is not 0
    end();
    if (stays) storeCells(held, lowest);
    jumpTo(e.position + perPass);
    end();
}

// Before a loop's passes: out of the enclosing block (to its "[" as one command) unless the stack
// takes its slot and the first pass fits; else the slot written.
void BlockWriter::firstPassFits(const FastEntry& e, s32 perPass) {
    slotAbove();
    tee(VALUE);
    i32(LOOP_STACK_SIZE);
    op(I32_GE_U);
    branch(BR_IF, 0);
    roomShort(perPass);
    branch(BR_IF, 0);
    get(VALUE);
    storeAt(program.loopStack, e.position);
}

void BlockWriter::loadCells(const CellLocals& held, s32 lowest) {
    for (size_t i = 0; i < held.offsets.size(); i++) {
        get(ADDRESS);
        load(cellOffset(held.offsets[i], lowest));
        set((Local)(CELL + i));
    }
}

void BlockWriter::storeCells(const CellLocals& held, s32 lowest) {
    for (size_t i = 0; i < held.offsets.size(); i++) {
        get(ADDRESS);
        get((Local)(CELL + i));
        store(cellOffset(held.offsets[i], lowest));
    }
}

// A loop in closed form whose start cell one "-" a pass takes down (or which leaves it, on a cell
// of 0: one pass), inside the tape and done before the next check: each cell changed by the
// passes times its change. Else the dispatch does it.
void BlockWriter::closedLoop(const FastEntry& e) {
    bool counted = e.startKind == KIND_SUB && e.startCount == 1;
    if (e.highest >= TAPE_SIZE || (!counted && e.startKind != KIND_NOP)) {
        exitHere();
        return;
    }
    exitUnlessSlotFree();
    unlessOnTape(e);
    s32 lowest = e.lowest < 0 ? e.lowest : 0;
    cellsFrom(lowest);
    get(ADDRESS);
    load(cellOffset(0, lowest));
    set(VALUE);
    if (counted) { // the "-" needed to bring the cell to 0: the passes, as 64 bits in WIDE
        get(VALUE);
        i32(1);
        get(VALUE);
        i32(0);
        op(I32_GT_S);
        op(SELECT);
        i32(INT32_MIN); // 2^31 of them from the smallest value
        get(VALUE);
        i32(INT32_MIN);
        op(I32_NE);
        op(SELECT);
    } else {
        get(VALUE);
        exitIf();
        i32(1);
    }
    set(COUNT);
    get(COUNT);
    op(I64_EXTEND_I32_U);
    tee(WIDE);
    i64(e.length + 2); // the passes' commands, in WIDE_RESULT
    op(I64_MUL);
    tee(WIDE_RESULT);
    get(LEFT);
    op(I64_GT_U);
    exitIf();
    takeRoom(WIDE_RESULT);
    slotAbove();
    storeAt(program.loopStack, e.position);
    const FastChange* first = &code->loopChanges[e.first];
    for (s32 i = 0; i < e.changes; i++) {
        const FastChange& one = first[i];
        u32 at = cellOffset(one.offset, lowest);
        get(ADDRESS);
        if (one.kind == KIND_ADD) { // wraps round, as one "+" after another does
            get(ADDRESS);
            load(at);
            get(COUNT);
            i32(one.count);
            op(I32_MUL);
            op(I32_ADD);
            store(at);
            continue;
        }
        // passes times count "-": to 0, or down by that many, from the first "-"'s result
        get(ADDRESS);
        load(at);
        i32(1);
        op(I32_SUB);
        clampAtZero();
        op(I64_EXTEND_I32_U);
        get(WIDE);
        i64(one.count);
        op(I64_MUL);
        i64(1);
        op(I64_SUB);
        op(I64_SUB);
        set(WIDE_RESULT);
        i32(0);
        get(WIDE_RESULT);
        op(I32_WRAP_I64);
        get(WIDE_RESULT);
        i64(0);
        op(I64_LT_S);
        op(SELECT);
        store(at);
    }
    if (counted) {
        get(ADDRESS);
        i32(0);
        store(cellOffset(0, lowest));
    }
    jumpTo(e.position + e.length + 2);
}

// The loops "[>]" and "[<]" done at once where their passes fit in the room: the cell of 0 they
// stop at found four cells at a time. Else (where none lies that way, or the pointer starts at
// the edge of the tape or past it) the dispatch does them.
void BlockWriter::scan(const FastEntry& e) {
    bool right = e.startKind == KIND_RIGHT;
    if (e.length != 1) {
        exitHere();
        return;
    }
    exitUnlessSlotFree();
    if (right) { // from the cell after the pointer, to the end of the tape
        get(POINTER);
        i32(TAPE_SIZE - 1);
        op(I32_GE_U);
        exitIf();
    } else { // from the cell before the pointer, to cell 0
        get(POINTER);
        i32(1);
        op(I32_SUB);
        i32(TAPE_SIZE);
        op(I32_GE_U);
        exitIf();
    }
    get(POINTER);
    i32(right ? 1 : -1);
    op(I32_ADD);
    set(COUNT);
    zeroCellFrom(right);
    if (!right) { // none: the loop never ends, which the dispatch sees through
        get(COUNT);
        i32(0);
        op(I32_LT_S);
        exitIf();
    }
    // The passes, 3 commands each, and the pointer where they end.
    get(right ? COUNT : POINTER);
    get(right ? POINTER : COUNT);
    op(I32_SUB);
    op(I64_EXTEND_I32_U);
    i64(3);
    op(I64_MUL);
    tee(WIDE);
    get(LEFT);
    op(I64_GT_U);
    exitIf();
    takeRoom(WIDE);
    slotAbove();
    storeAt(program.loopStack, e.position);
    get(COUNT);
    set(POINTER);
    jumpTo(e.position + 3);
}

// COUNT from the cell in COUNT on towards the end of the tape (`right`) or cell 0: the first cell
// of 0 there, or TAPE_SIZE (right) or -1 where there is none. Sixteen cells at a time while none
// of them is 0, then four at a time, then one.
void BlockWriter::zeroCellFrom(bool right) {
    open(BLOCK); // found
    for (s32 width : {16, 4}) {
        open(BLOCK); // no more `width` at a time
        open(LOOP);
        get(COUNT);
        i32(right ? TAPE_SIZE - width : width - 1);
        op(right ? I32_GT_S : I32_LT_S);
        branch(BR_IF, 1);
        zerosOf(width, right);
        if (width == 16) {
            branch(BR_IF, 1); // one of them is 0: found four at a time
        } else {
            tee(VALUE);
            open(IF); // a bit per cell of 0: the lowest (right) or the highest
            get(COUNT);
            get(VALUE);
            if (right) {
                op(I32_CTZ);
                op(I32_ADD);
            } else {
                op(I32_CLZ);
                op(I32_SUB);
                i32(28);
                op(I32_ADD);
            }
            set(COUNT);
            branch(BR, 3);
            end();
        }
        get(COUNT);
        i32(right ? width : -width);
        op(I32_ADD);
        set(COUNT);
        branch(BR, 0);
        end();
        end();
    }
    open(LOOP); // the last few one at a time
    get(COUNT);
    if (right) {
        i32(TAPE_SIZE);
        op(I32_GE_S);
    } else {
        i32(0);
        op(I32_LT_S);
    }
    branch(BR_IF, 1);
    get(COUNT);
    loadAt(program.cells);
    op(I32_EQZ);
    branch(BR_IF, 1);
    get(COUNT);
    i32(right ? 1 : -1);
    op(I32_ADD);
    set(COUNT);
    branch(BR, 0);
    end();
    end();
}

// Of the `width` cells from COUNT on (right) or up to COUNT: four, a bit per cell of 0; sixteen,
// whether any is 0.
void BlockWriter::zerosOf(s32 width, bool right) {
    u32 first = addressOf(program.cells) - (right ? 0 : (u32)(width - 1) * 4);
    for (s32 four = 0; four < width / 4; four++) {
        get(COUNT);
        i32(2);
        op(I32_SHL);
        simd(V128_LOAD);
        body.unsignedNumber(2);
        body.unsignedNumber(first + (u32)four * 16);
        simd(V128_CONST);
        for (int byte = 0; byte < 16; byte++)
            body.byte(0);
        simd(I32X4_EQ);
        if (four > 0) simd(V128_OR);
    }
    simd(width == 4 ? I32X4_BITMASK : V128_ANY_TRUE);
}

// The block of `position`: its entry's code, each way out of it going out before the entry.
void BlockWriter::block() {
    const FastEntry& e = code->entries[position];
    switch (e.op) {
    case OP_STRETCH: stretch(e); break;
    case OP_PASSES: passes(e); break;
    case OP_CLOSED_LOOP: closedLoop(e); return;
    case OP_SCAN: scan(e); return;
    case OP_NEST: exitHere(); return;
    default: break;
    }
    switch (e.kind) {
    case KIND_OPEN: openLoop(e); break;
    case KIND_CLOSE: closeLoop(e); break;
    case KIND_PRINT:
    case KIND_PUT: put(e); break;
    case KIND_END: exitHere(); break;
    default: run(e); break;
    }
}

} // namespace wasmCode
