// The native code's entry, its way out and the table of its blocks' addresses, and the calls the
// fast executor makes (native_code.h): compile the prepared code, run from an entry. The pages
// are written, then made read and execute.
#include "native/native.h"

#if defined(__x86_64__) && defined(__linux__)

#include <stddef.h>

#include <new>

#include "native/block_writer.h"

using namespace Xbyak::util;

namespace nativeCode {

// The entry: the registers from the dispatch's, then the block of their position; and the way
// out, before every block so that every jump to it goes back.
void BlockWriter::start() {
    push(rbx);
    push(rbp);
    push(r12);
    push(r13);
    push(r14);
    push(r15);
    push(rdi);
    mov(tape, (size_t)program.cells);
    mov(stack, (size_t)program.loopStack);
    mov(left, qword[rdi + offsetof(NativeRegisters, left)]);
    mov(pointer, dword[rdi + offsetof(NativeRegisters, pointer)]);
    mov(depth, dword[rdi + offsetof(NativeRegisters, depth)]);
    mov(eax, dword[rdi + offsetof(NativeRegisters, position)]);
    xor_(zero, zero);
    mov(largest, INT32_MAX);
    lea(table, ptr[rip + tableStart]);
    jmp(ptr[table + rax * 8]);
    // The way out, with the position in eax.
    L(out);
    pop(rdi);
    mov(dword[rdi + offsetof(NativeRegisters, position)], eax);
    mov(dword[rdi + offsetof(NativeRegisters, pointer)], pointer);
    mov(dword[rdi + offsetof(NativeRegisters, depth)], depth);
    mov(qword[rdi + offsetof(NativeRegisters, left)], left);
    pop(r15);
    pop(r14);
    pop(r13);
    pop(r12);
    pop(rbp);
    pop(rbx);
    ret();
}

// The table of the blocks' addresses (past the end mark, the way out: the position is in eax
// already), and the data the runs of "[" copy.
void BlockWriter::finish() {
    align(8);
    L(tableStart);
    for (s32 position = 0; position <= CODE_SIZE; position++)
        putL(position <= last ? blocks[position] : out);
    align(16);
    for (s32 start : runStarts) {
        L(runData[start]);
        for (s32 i = 0; i < code->entries[start].brackets; i++)
            dd((u32)(start + i));
    }
}

void BlockWriter::write(const FastCode& prepared, const NativeOutput& to) {
    code = &prepared;
    output = &to;
    last = 0;
    while (prepared.entries[last].kind != KIND_END)
        last++;
    blocks = std::vector<Label>(CODE_SIZE + 1);
    chains = std::vector<Label>(CODE_SIZE + 1);
    runData = std::vector<Label>(CODE_SIZE + 1);
    runStarts.clear();
    tableStart = Label();
    out = Label();
    start();
    for (s32 position = 0; position <= last; position++)
        block(position);
    for (s32 position = 0; position < last; position++)
        if (startsRun(position)) openChain(position);
    finish();
    ready();
}

// The one writer, made at the first compile and kept for the process (its code may run until the
// process ends).
static BlockWriter* writer = nullptr;
static void (*compiled)(NativeRegisters*) = nullptr;

static bool compileCode(const FastCode* code, const NativeOutput* output) {
    compiled = nullptr;
    try {
        if (writer == nullptr) {
            writer = new BlockWriter();
        } else {
            writer->setProtectModeRW();
            writer->reset();
        }
        writer->write(*code, *output);
        writer->setProtectModeRE();
    } catch (const std::exception&) {
        delete writer;
        writer = nullptr;
        return false;
    }
    compiled = writer->entry();
    return true;
}

static void runCompiled(NativeRegisters* registers) {
    compiled(registers);
}

static const NativeCompiler x86_64Compiler = {compileCode, runCompiled};

} // namespace nativeCode

const NativeCompiler* nativeCompilerHere(void) {
    return &nativeCode::x86_64Compiler;
}

#else

const NativeCompiler* nativeCompilerHere(void) {
    return nullptr;
}

#endif
