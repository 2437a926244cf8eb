// The WebAssembly code's module: its one function (the registers read from the dispatch's, the
// branch table on their position, the blocks, and the way out that writes them back), and the
// calls the fast executor makes (native_code.h): compile the prepared code into a module, made
// ready by the engine and put in the program's table of functions; run from an entry, through it.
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

void BlockWriter::function() {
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
    // The way out, the loop of the branch table, and a block per position round the table.
    placeBlocks();
    body.byte(BLOCK), body.byte(VOID);
    body.byte(LOOP), body.byte(VOID);
    for (s32 b = 0; b < blockCount; b++)
        body.byte(BLOCK), body.byte(VOID);
    get(POSITION);
    op(BR_TABLE);
    body.unsignedNumber((u32)last + 1);
    for (s32 p = 0; p <= last; p++) // no block: out to the dispatch
        body.unsignedNumber((u32)(blockOf[p] != NO_BLOCK ? blockOf[p] : blockCount + 1));
    body.unsignedNumber((u32)blockCount + 1); // past the last block: out
    for (position = 0; position <= last; position++) {
        if (blockOf[position] == NO_BLOCK) continue;
        op(END);
        nesting = 0;
        block();
    }
    op(END); // the loop, which every last block leaves
    op(END); // the way out
    for (const auto& r : registers) {
        get(REGS);
        get(r.local);
        memory(r.store, r.align, r.offset);
    }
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

std::vector<u8> BlockWriter::write(const FastCode& prepared, const NativeOutput& to) {
    code = &prepared;
    output = &to;
    last = 0;
    while (prepared.entries[last].kind != KIND_END)
        last++;
    body = Bytes();
    function();

    Bytes module, part;
    module.bytes = {0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00}; // "\0asm", version 1
    auto section = [&](u8 id) {
        module.byte(id);
        module.sized(part);
        part = Bytes();
    };
    part.unsignedNumber(2); // (i32) -> (), the function; (i32, i32) -> (), the output calls
    for (u8 parameters : {1, 2}) {
        part.byte(FUNCTION_TYPE);
        part.unsignedNumber(parameters);
        for (u8 i = 0; i < parameters; i++)
            part.byte(I32);
        part.unsignedNumber(0);
    }
    section(SECTION_TYPE);
    part.unsignedNumber(3);
    part.name("e"), part.name("m"), part.byte(KIND_MEMORY), part.byte(0), part.unsignedNumber(0);
    for (const char* call : {"b", "d"}) // OUTPUT_BYTES, OUTPUT_DECIMALS
        part.name("e"), part.name(call), part.byte(KIND_FUNCTION), part.unsignedNumber(1);
    section(SECTION_IMPORT);
    part.unsignedNumber(1), part.unsignedNumber(0);
    section(SECTION_FUNCTION);
    part.unsignedNumber(1), part.name("r"), part.byte(KIND_FUNCTION), part.unsignedNumber(2);
    section(SECTION_EXPORT);
    part.unsignedNumber(1), part.sized(body);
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
