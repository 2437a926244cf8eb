// The writer of the native code for WebAssembly: the fast executor's entries as the functions of
// a module of its own, one block per position of the prepared code (wasm_blocks.cpp), behind a
// dispatch that enters at the registers' position and ways out that hand them back
// (wasm_code.cpp). The module shares the program's memory and calls its output functions.
//
// WebAssembly has no jumps, only structured blocks. The positions are cut into regions of about
// REGION_BLOCKS blocks, never inside a loop whose body would fit in one, each a function of its
// own: the engine compiles each apart, its optimising compiler only those that grow hot, each in a
// few milliseconds where the whole could take a tenth of a second. A region's function is a loop
// round a nest of one block per position (but those inside a run, placeBlocks), whose innermost
// holds a branch table on the position. The code of a position follows the end of its block, so
// that a branch to that block goes to it and it runs on into the next position's. A jump forward in
// the region branches out to the block of its target; a jump back sets the position and branches to
// the loop, whose branch table goes there. A jump to another region sets the position and
// returns to the module's run function, whose branch table calls that region's function.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "system/interpreter/native_code.h"
#include "system/program/state.h"

namespace wasmCode {

// The opcodes used, as the WebAssembly binary format numbers them.
enum Op : u8 {
    BLOCK = 0x02,
    LOOP = 0x03,
    IF = 0x04,
    ELSE = 0x05,
    END = 0x0b,
    BR = 0x0c,
    BR_IF = 0x0d,
    BR_TABLE = 0x0e,
    RETURN = 0x0f,
    CALL = 0x10,
    SELECT = 0x1b,
    LOCAL_GET = 0x20,
    LOCAL_SET = 0x21,
    LOCAL_TEE = 0x22,
    I32_LOAD = 0x28,
    I64_LOAD = 0x29,
    I32_STORE = 0x36,
    I64_STORE = 0x37,
    I32_STORE8 = 0x3a,
    I32_CONST = 0x41,
    I64_CONST = 0x42,
    I32_EQZ = 0x45,
    I32_EQ = 0x46,
    I32_NE = 0x47,
    I32_LT_S = 0x48,
    I32_LT_U = 0x49,
    I32_GT_S = 0x4a,
    I32_LE_S = 0x4c,
    I32_GE_S = 0x4e,
    I32_GE_U = 0x4f,
    I64_LT_S = 0x53,
    I64_LT_U = 0x54,
    I64_GT_U = 0x56,
    I32_CLZ = 0x67,
    I32_CTZ = 0x68,
    I32_ADD = 0x6a,
    I32_SUB = 0x6b,
    I32_MUL = 0x6c,
    I32_SHL = 0x74,
    I32_SHR_S = 0x75,
    I64_SUB = 0x7d,
    I64_MUL = 0x7e,
    I32_WRAP_I64 = 0xa7,
    I64_EXTEND_I32_U = 0xad,
    SIMD = 0xfd, // followed by the number of the vector operation
};
enum Simd : u32 {
    V128_LOAD = 0,
    V128_STORE = 11,
    V128_CONST = 12,
    I32X4_EQ = 55,
    V128_OR = 80,
    V128_ANY_TRUE = 83,
    I32X4_BITMASK = 164,
};
constexpr u8 VOID = 0x40, I32 = 0x7f, I64 = 0x7e; // block types and value types

// The function's locals: its parameter, the registers, and scratch values.
enum Local : u32 {
    REGS,
    POSITION, // i32
    POINTER,
    DEPTH,
    LEFT,  // i64
    VALUE, // i32
    ADDRESS,
    COUNT,
    WIDE, // i64
    WIDE_RESULT,
    CELL, // i32: the cells a loop's pass changes, CELL_LOCALS of them from here
    NONE = ~0u,
};
constexpr size_t CELL_LOCALS = 16;

// The cells a loop's pass changes, by their offset from the pointer where it starts, each kept in
// the local CELL + its index here.
struct CellLocals {
    std::vector<s32> offsets;
    Local local(s32 offset) const {
        for (size_t i = 0; i < offsets.size(); i++)
            if (offsets[i] == offset) return (Local)(CELL + i);
        return NONE;
    }
};

// The functions by index: the imports (the program's output calls), then the regions', then the
// run function.
enum Import : u32 { OUTPUT_BYTES, OUTPUT_DECIMALS, FIRST_REGION };

// The bytes of a WebAssembly module or of its parts, with the binary format's encodings.
struct Bytes {
    std::vector<u8> bytes;

    void byte(u8 b) { bytes.push_back(b); }
    void unsignedNumber(u64 n) {
        do {
            u8 b = n & 0x7f;
            n >>= 7;
            byte(n != 0 ? b | 0x80 : b);
        } while (n != 0);
    }
    void signedNumber(int64_t n) {
        for (;;) {
            u8 b = n & 0x7f;
            n >>= 7; // arithmetic: the sign stays
            bool done = (n == 0 && !(b & 0x40)) || (n == -1 && (b & 0x40));
            byte(done ? b : b | 0x80);
            if (done) return;
        }
    }
    void name(const char* text) {
        size_t length = strlen(text);
        unsignedNumber(length);
        bytes.insert(bytes.end(), text, text + length);
    }
    // `part` with its length in front, as sections and function bodies are written.
    void sized(const Bytes& part) {
        unsignedNumber(part.bytes.size());
        bytes.insert(bytes.end(), part.bytes.begin(), part.bytes.end());
    }
};

class BlockWriter {
  public:
    // The module for the prepared code, its output going to `to`.
    std::vector<u8> write(const FastCode& prepared, const NativeOutput& to);

  private:
    const FastCode* code = nullptr;
    const NativeOutput* output = nullptr;
    Bytes body;
    s32 last = 0;     // the first end mark: blocks up to it
    s32 position = 0; // the position whose block is being written
    // Each position's block, counted from the innermost; NO_BLOCK for the positions inside a run
    // of one command, which only the dispatch goes on at (after one command at a check): the
    // branch table sends them out to it.
    std::vector<s32> blockOf;
    s32 blockCount = 0;
    static constexpr s32 NO_BLOCK = -1;
    s32 nesting = 0; // the structures opened inside that block
    // The first position of each region, then last + 1; the region being written, its positions
    // from regionStart to before regionEnd and their blocks from firstBlock on.
    std::vector<s32> regionStarts;
    s32 regionStart = 0, regionEnd = 0, firstBlock = 0;
    static constexpr s32 REGION_BLOCKS = 32;
    // The ways out of a region's loop, in depths beyond it: on at the position in the run
    // function, or out to the dispatch.
    static constexpr s32 TO_RUN = 1, TO_DISPATCH = 2;

    void placeBlocks();
    void placeRegions();
    void region(s32 index);
    void runFunction();
    void block();
    // The depth of the region's loop from the code being written.
    s32 toLoop() const { return blockCount - 1 - (blockOf[position] - firstBlock) + nesting; }
    bool inRegion(s32 p) const { return p >= regionStart && p < regionEnd; }

    // ---- Instructions
    void op(Op o) { body.byte(o); }
    void simd(Simd s) { numbered(SIMD, s); }
    void numbered(Op o, u32 n) {
        op(o);
        body.unsignedNumber(n);
    }
    void get(Local l) { numbered(LOCAL_GET, l); }
    void set(Local l) { numbered(LOCAL_SET, l); }
    void tee(Local l) { numbered(LOCAL_TEE, l); }
    void i32(s32 n) {
        op(I32_CONST);
        body.signedNumber(n);
    }
    void i64(int64_t n) {
        op(I64_CONST);
        body.signedNumber(n);
    }
    void memory(Op o, u32 align, u32 offset) {
        op(o);
        body.unsignedNumber(align);
        body.unsignedNumber(offset);
    }
    void load(u32 offset) { memory(I32_LOAD, 2, offset); }
    void store(u32 offset) { memory(I32_STORE, 2, offset); }
    void open(Op o, u8 type = VOID) {
        op(o);
        body.byte(type);
        nesting++;
    }
    void end() {
        op(END);
        nesting--;
    }
    void branch(Op o, s32 depth) { numbered(o, (u32)depth); }
    void call(Import i) { numbered(CALL, i); }

    // ---- Where the code goes
    // To the block of `target` (or out, past the last block).
    void jumpTo(s32 target);
    // Out before this position's entry, for the dispatch to carry it out.
    void exitHere();
    // Out before the entry when the condition on the stack holds.
    void exitIf();
    // Out before the entry unless `n` commands fit in the room; takes them from it.
    void take(s32 n);
    // Whether `n` commands do not fit in the room (on the stack); `n` taken from it.
    void roomShort(s32 n);
    void takeRoom(s32 n);
    void takeRoom(Local commands); // an i64
    void addTo(Local l, s32 n);
    void slotAbove(); // the depth + 1, the slot of a "[" pushed now, on the stack
    void exitUnlessSlotFree();

    // ---- The tape and the stack
    // The cell at the pointer, or 0 past the tape, on the stack.
    void cellOrZero();
    // ADDRESS at the cell `lowest` (0 or below) from the pointer: the cells from there on are at
    // offsets cellOffset(offset, lowest) from it.
    void cellsFrom(s32 lowest);
    static u32 cellOffset(s32 offset, s32 lowest) { return (u32)(offset - lowest) * 4; }
    // Out before the entry (or to the enclosing block `orOut` levels up, where it is not -1)
    // unless every cell the entry reaches from the pointer lies on the tape.
    void unlessOnTape(const FastEntry& e, s32 orOut = -1);
    // "-" n times on the value on the stack, left there.
    void subtractTimes(s32 n);
    void changeValue(u8 kind, s32 count);
    void loadAt(const s32* array);
    void storeAt(const s32* array, s32 value);
    void clampAtZero();
    void changes(const FastChange* first, s32 count, s32 lowest);
    void pushPositions(s32 first, s32 n);

    // ---- The entries
    void run(const FastEntry& e);
    void put(const FastEntry& e);
    void openLoop(const FastEntry& e);
    void closeLoop(const FastEntry& e);
    void stretch(const FastEntry& e);
    void passes(const FastEntry& e);
    void firstPassFits(const FastEntry& e, s32 perPass);
    void loadCells(const CellLocals& held, s32 lowest);
    void storeCells(const CellLocals& held, s32 lowest);
    void closedLoop(const FastEntry& e);
    void scan(const FastEntry& e);
    void zeroCellFrom(bool right);
    void zerosOf(s32 width, bool right);
};

} // namespace wasmCode
