// The WebAssembly code's module: a function for each region of positions (the registers read
// from the dispatch's, the branch table on their position, the blocks, and the ways out that write
// them back) and the run function that calls them, and the calls the fast executor makes
// (native_code.h): compile the prepared code into a module, made ready by the engine and put in
// the program's table of functions; run from an entry, through it.
#include "native/native.h"

#if defined(__EMSCRIPTEN__)

#include <emscripten.h>
#include <stdint.h>

#include "native/wasm_writer.h"

// The module made ready with the program's memory and its output calls, its function put in
// the program's table of functions at `slot` (a new slot where it is 0); that slot, or 0 where
// the engine would not take the module.
EM_JS(int, installModule, (const u8* bytes, int size, int bytesCall, int decimalsCall, int slot), {
    try {
        var module = new WebAssembly.Module(HEAPU8.slice(bytes, bytes + size));
        var calls = {m : wasmMemory, b : wasmTable.get(bytesCall), d : wasmTable.get(decimalsCall)};
        var run = new WebAssembly.Instance(module, {e : calls}).exports.r;
        if (!slot) {
            slot = wasmTable.length;
            wasmTable.grow(1);
        }
        wasmTable.set(slot, run);
        return slot;
    } catch (error) {
        return 0;
    }
});

namespace wasmCode {

enum : u8 { SECTION_TYPE = 1, SECTION_IMPORT = 2, SECTION_FUNCTION = 3, SECTION_EXPORT = 7 };
enum : u8 { SECTION_CODE = 10, FUNCTION_TYPE = 0x60, KIND_FUNCTION = 0, KIND_MEMORY = 2 };
enum : u32 { TYPE_RUN = 0, TYPE_OUTPUT = 1, TYPE_REGION = 2 };

// A region's function: the registers read from the dispatch's, the branch table on their
// position, the blocks, and the ways out that write them back and return whether the run goes on
// at the position in the run function (1) or in the dispatch (0).
void BlockWriter::region(s32 index) {
    regionStart = regionStarts[(size_t)index];
    regionEnd = regionStarts[(size_t)index + 1];
    firstBlock = blockOf[(size_t)regionStart];
    blockCount = 0;
    for (s32 p = regionStart; p < regionEnd; p++)
        if (blockOf[p] != NO_BLOCK) blockCount++;
    const struct {
        u32 count;
        u8 type;
    } locals[] = {{3, I32}, {1, I64}, {3, I32}, {2, I64}, {CELL_LOCALS, I32}}; // as Local has them
    body.unsignedNumber(sizeof locals / sizeof *locals);
    for (const auto& group : locals) {
        body.unsignedNumber(group.count);
        body.byte(group.type);
    }
    const struct {
        Local local;
        Op load, store;
        u32 align, offset;
    } registers[] = {
        {POSITION, I32_LOAD, I32_STORE, 2, offsetof(NativeRegisters, position)},
        {POINTER, I32_LOAD, I32_STORE, 2, offsetof(NativeRegisters, pointer)},
        {DEPTH, I32_LOAD, I32_STORE, 2, offsetof(NativeRegisters, depth)},
        {LEFT, I64_LOAD, I64_STORE, 3, offsetof(NativeRegisters, left)},
    };
    for (const auto& r : registers) {
        get(REGS);
        memory(r.load, r.align, r.offset);
        set(r.local);
    }
    auto writeBack = [&] {
        for (const auto& r : registers) {
            get(REGS);
            get(r.local);
            memory(r.store, r.align, r.offset);
        }
    };
    // The ways out, the loop of the branch table, and a block per position round the table.
    body.byte(BLOCK), body.byte(VOID); // to the dispatch
    body.byte(BLOCK), body.byte(VOID); // on in the run function
    body.byte(LOOP), body.byte(VOID);
    for (s32 b = 0; b < blockCount; b++)
        body.byte(BLOCK), body.byte(VOID);
    get(POSITION);
    i32(regionStart);
    op(I32_SUB);
    op(BR_TABLE);
    body.unsignedNumber((u32)(regionEnd - regionStart));
    for (s32 p = regionStart; p < regionEnd; p++) // no block: out to the dispatch
        body.unsignedNumber(
            (u32)(blockOf[p] != NO_BLOCK ? blockOf[p] - firstBlock : blockCount + TO_DISPATCH));
    body.unsignedNumber((u32)blockCount + TO_RUN); // another region's position
    for (position = regionStart; position < regionEnd; position++) {
        if (blockOf[position] == NO_BLOCK) continue;
        op(END);
        nesting = 0;
        block();
    }
    op(END); // the loop, which the last block runs on out of, into the next region
    i32(regionEnd);
    set(POSITION);
    op(END); // on in the run function
    writeBack();
    i32(1);
    op(RETURN);
    op(END); // to the dispatch
    writeBack();
    i32(0);
    op(END);
}

// The module's run function: a loop round a branch table on the registers' position, which calls
// the function of that position's region for as long as it returns 1, and returns to the
// dispatch when it returns 0 or the position has no block.
void BlockWriter::runFunction() {
    body.unsignedNumber(0); // no locals
    s32 regions = (s32)regionStarts.size() - 1;
    op(LOOP), body.byte(VOID);
    op(BLOCK), body.byte(VOID); // out
    for (s32 r = 0; r < regions; r++)
        body.byte(BLOCK), body.byte(VOID);
    get(REGS);
    load(offsetof(NativeRegisters, position));
    op(BR_TABLE);
    body.unsignedNumber((u32)last + 1);
    for (s32 p = 0, r = 0; p <= last; p++) {
        while (p >= regionStarts[(size_t)r + 1])
            r++;
        body.unsignedNumber((u32)(blockOf[p] != NO_BLOCK ? r : regions));
    }
    body.unsignedNumber((u32)regions); // past the last block: out
    for (s32 r = 0; r < regions; r++) {
        op(END);
        get(REGS);
        numbered(CALL, FIRST_REGION + (u32)r);
        branch(BR_IF, regions - r); // on: the loop
        branch(BR, regions - 1 - r);
    }
    op(END); // out
    op(END); // the loop
    op(END);
}

// A block for every position but those inside a run of one command that is no bracket.
void BlockWriter::placeBlocks() {
    blockOf.assign((size_t)last + 1, NO_BLOCK);
    blockCount = 0;
    for (s32 p = 0; p <= last; p++) {
        const FastEntry& e = code->entries[p];
        const FastEntry* before = p > 0 ? &code->entries[p - 1] : nullptr;
        bool inside = before && e.kind != KIND_OPEN && e.kind != KIND_CLOSE && e.kind != KIND_END &&
                      before->kind == e.kind && before->run == e.run + 1;
        if (!inside) blockOf[p] = blockCount++;
    }
}

// Regions of REGION_BLOCKS blocks or more, each beginning at a position with a block that is
// inside no loop whose body fits in a region: the passes of such a loop never go through the run
// function, only those of loops that do much more in each.
void BlockWriter::placeRegions() {
    std::vector<s32> blocksBefore((size_t)last + 2, 0);
    for (s32 p = 0; p <= last; p++)
        blocksBefore[(size_t)p + 1] = blocksBefore[(size_t)p] + (blockOf[p] != NO_BLOCK);
    std::vector<s32> bodies; // the blocks of the body of each loop the position is inside
    regionStarts.assign(1, 0);
    s32 blocks = 0;
    for (s32 p = 0; p <= last; p++) {
        const FastEntry& e = code->entries[p];
        bool inSmallLoop = !bodies.empty() && bodies.back() <= REGION_BLOCKS;
        if (!inSmallLoop && blockOf[p] != NO_BLOCK && blocks >= REGION_BLOCKS) {
            regionStarts.push_back(p);
            blocks = 0;
        }
        if (blockOf[p] != NO_BLOCK) blocks++;
        bool matched = e.partner != CODE_SIZE;
        if (e.kind == KIND_OPEN && matched && e.partner > p)
            bodies.push_back(blocksBefore[(size_t)e.partner] - blocksBefore[(size_t)p + 1]);
        if (e.kind == KIND_CLOSE && matched && !bodies.empty()) bodies.pop_back();
    }
    regionStarts.push_back(last + 1);
}

std::vector<u8> BlockWriter::write(const FastCode& prepared, const NativeOutput& to) {
    code = &prepared;
    output = &to;
    last = 0;
    while (prepared.entries[last].kind != KIND_END)
        last++;
    placeBlocks();
    placeRegions();
    std::vector<Bytes> functions;
    for (size_t r = 0; r + 1 < regionStarts.size(); r++) {
        body = Bytes();
        region((s32)r);
        functions.push_back(std::move(body));
    }
    body = Bytes();
    runFunction();
    functions.push_back(std::move(body));
    u32 count = (u32)functions.size();

    Bytes module, part;
    module.bytes = {0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00}; // "\0asm", version 1
    auto section = [&](u8 id) {
        module.byte(id);
        module.sized(part);
        part = Bytes();
    };
    // (i32) -> (), the run function; (i32, i32) -> (), the output calls; (i32) -> i32, a region
    const struct { u8 parameters, results; } types[] = {{1, 0}, {2, 0}, {1, 1}};
    part.unsignedNumber(3);
    for (const auto& type : types) {
        part.byte(FUNCTION_TYPE);
        part.unsignedNumber(type.parameters);
        for (u8 i = 0; i < type.parameters; i++)
            part.byte(I32);
        part.unsignedNumber(type.results);
        for (u8 i = 0; i < type.results; i++)
            part.byte(I32);
    }
    section(SECTION_TYPE);
    part.unsignedNumber(3);
    part.name("e"), part.name("m"), part.byte(KIND_MEMORY), part.byte(0), part.unsignedNumber(0);
    for (const char* call : {"b", "d"}) // OUTPUT_BYTES, OUTPUT_DECIMALS
        part.name("e"), part.name(call), part.byte(KIND_FUNCTION), part.unsignedNumber(TYPE_OUTPUT);
    section(SECTION_IMPORT);
    part.unsignedNumber(count);
    for (u32 f = 0; f + 1 < count; f++)
        part.unsignedNumber(TYPE_REGION);
    part.unsignedNumber(TYPE_RUN);
    section(SECTION_FUNCTION);
    part.unsignedNumber(1), part.name("r"), part.byte(KIND_FUNCTION);
    part.unsignedNumber(FIRST_REGION + count - 1);
    section(SECTION_EXPORT);
    part.unsignedNumber(count);
    for (const Bytes& function : functions)
        part.sized(function);
    section(SECTION_CODE);
    return module.bytes;
}

// The slot of the function last compiled in the program's table, kept for the next compile.
static int slot = 0;
static void (*compiled)(NativeRegisters*) = nullptr;

static bool compileCode(const FastCode* code, const NativeOutput* output) {
    compiled = nullptr;
    std::vector<u8> module = BlockWriter().write(*code, *output);
    int made = installModule(module.data(), (int)module.size(), (int)(intptr_t)output->bytes,
                             (int)(intptr_t)output->decimals, slot);
    if (made == 0) return false;
    slot = made;
    compiled = reinterpret_cast<void (*)(NativeRegisters*)>((intptr_t)slot);
    return true;
}

static void runCompiled(NativeRegisters* registers) {
    compiled(registers);
}

static const NativeCompiler wasmCompiler = {compileCode, runCompiled};

} // namespace wasmCode

const NativeCompiler* nativeCompilerHere(void) {
    return &wasmCode::wasmCompiler;
}

#endif
