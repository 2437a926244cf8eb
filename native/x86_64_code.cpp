// The fast executor's entries as x86-64 code, one block per position of the prepared code. Each
// block does what the dispatch's handler of that entry does, where it does it in one of the
// common ways: runs of "+-<>", output, stretches and loops of "+" and "-" inside the tape, runs of
// "[" and "]" with the loop stack in range, and the loops done in closed form whose passes follow
// from a "-" on their start cell. Before each entry it checks the room left before the next
// check; wherever the room is short or the handler would do anything else (the loop stack at its
// ends, a stop in reach, a scan, a nest, the end mark), it jumps out before the entry, and the
// dispatch does that entry. The pages are written, then made read and execute.
//
// The registers the blocks keep: the tape (rbx), the loop stack (r12), the room left (r13), the
// pointer (r14d), the depth (r15d), the blocks' address table (rbp), 0 (r11d) and the largest
// pointer (r10d).
#include "native/native.h"

#if defined(__x86_64__) && defined(__linux__)

#include <stddef.h>

#include <new>
#include <vector>
#include <xbyak/xbyak.h>

#include "system/interpreter/native_code.h"
#include "system/program/state.h"

namespace {

using Xbyak::Label;
using namespace Xbyak::util;

constexpr size_t CODE_ROOM = 2 << 20; // far more than the largest code's blocks take

bool onlyCellChanges(const FastChange* change, s32 count) {
    for (s32 i = 0; i < count; i++)
        if (change[i].kind != KIND_ADD && change[i].kind != KIND_SUB) return false;
    return true;
}

class BlockWriter : public Xbyak::CodeGenerator {
  public:
    BlockWriter() : CodeGenerator(CODE_ROOM, Xbyak::DontSetProtectRWE) {}

    void write(const FastCode& prepared, const NativeOutput& to);
    void (*entry() const)(NativeRegisters*) { return getCode<void (*)(NativeRegisters*)>(); }

  private:
    const FastCode* code = nullptr;
    const NativeOutput* output = nullptr;
    s32 last = 0; // the first end mark: blocks up to it
    std::vector<Label> blocks, chains, runData;
    const void* exitHere = nullptr; // the way out before the block being written
    std::vector<s32> runStarts;     // the runs of "[" whose pushes are copied from runData
    Label tableStart, out;

    const Xbyak::Reg64 tape = rbx, stack = r12, left = r13, pointer64 = r14, table = rbp;
    const Xbyak::Reg32 pointer = r14d, depth = r15d, zero = r11d, largest = r10d;

    void start();
    void block(s32 position);
    void finish();

    // Jumps out before the block unless `n` commands fit in the room; takes them from it.
    void take(s32 n) {
        cmp(left, n);
        jb(exitHere);
        sub(left, n);
    }
    // The bytes of `slots` cells or stack slots (negative ones wrap round, as displacements do).
    static size_t bytes(s32 slots) { return (size_t)slots * 4; }
    Xbyak::Address cell(s32 offset) { return dword[tape + pointer64 * 4 + bytes(offset)]; }
    // "-" n times on the value in eax.
    void subtractTimes(s32 n) {
        sub(eax, 1);
        cmovs(eax, zero);
        if (n > 1) {
            sub(eax, n - 1);
            cmovs(eax, zero);
        }
    }
    void change(const FastChange& one);
    void changes(const FastChange* first, s32 count);

    void run(const FastEntry& e);
    void put(const FastEntry& e);
    void call(const void* function);
    void open(const FastEntry& e);
    void copyPushes(const FastEntry& e);
    bool startsRun(s32 position) const;
    void openChain(s32 start);
    void close(const FastEntry& e);
    void stretch(const FastEntry& e);
    void passes(const FastEntry& e);
    void closedLoop(const FastEntry& e);
};

void BlockWriter::change(const FastChange& one) {
    if (one.kind == KIND_ADD) {
        add(cell(one.offset), one.count);
        return;
    }
    mov(eax, cell(one.offset));
    subtractTimes(one.count);
    mov(cell(one.offset), eax);
}

void BlockWriter::changes(const FastChange* first, s32 count) {
    for (s32 i = 0; i < count; i++)
        change(first[i]);
}

// A run of "+", "-", ">", "<" or of bytes that are no command.
void BlockWriter::run(const FastEntry& e) {
    s32 n = e.run;
    take(n);
    Label done;
    switch (e.kind) {
    case KIND_ADD:
    case KIND_SUB:
        cmp(pointer, TAPE_SIZE);
        jae(done, T_NEAR);
        if (e.kind == KIND_ADD) {
            add(cell(0), n);
        } else {
            mov(eax, cell(0));
            subtractTimes(n);
            mov(cell(0), eax);
        }
        break;
    case KIND_RIGHT:
        add(pointer, n);
        cmovo(pointer, largest);
        break;
    case KIND_LEFT:
        sub(pointer, n);
        cmovl(pointer, zero);
        break;
    default: break;
    }
    L(done);
    jmp(blocks[e.position + n], T_NEAR);
}

// A call of the output's: the registers it may change that hold constants set again after it.
// The stack stands at a multiple of 16 here (the entry's return address and seven pushes).
void BlockWriter::call(const void* function) {
    mov(rax, (size_t)function);
    Xbyak::CodeGenerator::call(rax);
    xor_(zero, zero);
    mov(largest, INT32_MAX);
}

// A run of "." or ";": the current cell (0 past the tape) into the output. One "." goes straight
// into the block while it has room.
void BlockWriter::put(const FastEntry& e) {
    s32 n = e.run;
    take(n);
    Label read;
    xor_(edi, edi);
    cmp(pointer, TAPE_SIZE);
    jae(read);
    mov(edi, cell(0));
    L(read);
    mov(esi, n);
    if (e.kind == KIND_PRINT) {
        call((const void*)output->decimals);
    } else if (n > 1) {
        call((const void*)output->bytes);
    } else {
        Label full, done;
        mov(rcx, (size_t)output->used);
        mov(edx, dword[rcx]);
        cmp(edx, output->size);
        je(full);
        mov(rax, (size_t)output->block);
        mov(byte[rax + rdx], dil);
        inc(edx);
        mov(dword[rcx], edx);
        jmp(done);
        L(full);
        call((const void*)output->bytes);
        L(done);
    }
    jmp(blocks[e.position + n], T_NEAR);
}

// "[": a run of them pushed at once where the stack takes them all, else one.
void BlockWriter::open(const FastEntry& e) {
    s32 n = e.brackets;
    Label one;
    if (n > 1 && n <= LOOP_STACK_SIZE) { // more never fit
        lea(eax, ptr[depth + 1]);
        cmp(eax, LOOP_STACK_SIZE - n + 1);
        jae(one, T_NEAR);
        cmp(left, n);
        jb(one, T_NEAR);
        sub(left, n);
        if (startsRun(e.position)) {
            copyPushes(e);
        } else {
            jmp(chains[e.position], T_NEAR);
        }
    }
    L(one);
    cmp(left, 1);
    jb(exitHere);
    lea(eax, ptr[depth + 1]);
    cmp(eax, LOOP_STACK_SIZE);
    jae(exitHere);
    sub(left, 1);
    mov(depth, eax);
    mov(dword[stack + rax * 4], e.position);
    jmp(blocks[e.position + 1], T_NEAR);
}

// Whether a run of two or more "[" pushed at once starts at `position`: the first position of a
// run of them from which they all fit in the stack.
bool BlockWriter::startsRun(s32 position) const {
    const FastEntry& e = code->entries[position];
    if (e.kind != KIND_OPEN || e.op != KIND_OPEN || e.brackets < 2 || e.brackets > LOOP_STACK_SIZE)
        return false;
    if (position == 0) return true;
    const FastEntry& before = code->entries[position - 1];
    return !(before.kind == KIND_OPEN && before.op == KIND_OPEN &&
             before.brackets == e.brackets + 1 && before.brackets <= LOOP_STACK_SIZE);
}

// The pushes of the run of "[" that starts at e, copied four slots at a time from the positions
// listed in the code's data; eax holds the first slot's index.
void BlockWriter::copyPushes(const FastEntry& e) {
    s32 n = e.brackets, whole = n / 4 * 4;
    runStarts.push_back(e.position);
    const Label& data = runData[e.position];
    lea(rcx, ptr[stack + rax * 4]);
    for (s32 i = 0; i < whole; i += 4) {
        movdqu(xmm0, ptr[rip + data + i * 4]);
        movdqu(ptr[rcx + bytes(i)], xmm0);
    }
    for (s32 i = whole; i < n; i++)
        mov(dword[rcx + bytes(i)], e.position + i);
    add(depth, n);
    jmp(blocks[e.position + n], T_NEAR);
}

// The pushes of a run of "[" from `start` on, each position's run its tail.
void BlockWriter::openChain(s32 start) {
    s32 n = code->entries[start].brackets;
    for (s32 position = start; position < start + n; position++) {
        L(chains[position]);
        inc(depth);
        mov(dword[stack + r15 * 4], position);
    }
    jmp(blocks[start + n], T_NEAR);
}

// "]": on a cell of 0 a run of them popped at once; else one, which jumps to its slot's position.
void BlockWriter::close(const FastEntry& e) {
    s32 n = e.brackets, position = e.position;
    Label read, jumps;
    xor_(eax, eax);
    cmp(pointer, TAPE_SIZE);
    jae(read);
    mov(eax, cell(0));
    L(read);
    test(eax, eax);
    jnz(jumps, T_NEAR);
    cmp(depth, n - 1);
    jl(exitHere);
    take(n);
    sub(depth, n);
    jmp(blocks[position + n], T_NEAR);
    L(jumps);
    cmp(depth, LOOP_STACK_SIZE);
    jae(exitHere);
    take(1);
    mov(eax, dword[stack + r15 * 4]);
    dec(depth);
    if (e.partner <= last) {
        cmp(eax, e.partner);
        je(blocks[e.partner], T_NEAR);
    }
    mov(ecx, CODE_SIZE);
    cmp(eax, ecx);
    cmovae(eax, ecx);
    jmp(ptr[table + rax * 8]);
}

// A stretch of "+-<>" whose cells all lie on the tape: its changes, then the pointer's shift.
// Else (and where it holds output) its first run, as the dispatch does it.
void BlockWriter::stretch(const FastEntry& e) {
    const FastChange* first = &code->stretchChanges[e.first];
    if (!onlyCellChanges(first, e.changes) || e.highest >= TAPE_SIZE) return;
    Label runs;
    cmp(left, e.length);
    jb(runs, T_NEAR);
    if (e.lowest < 0) {
        cmp(pointer, -e.lowest);
        jl(runs, T_NEAR);
    }
    cmp(pointer, TAPE_SIZE - e.highest);
    jge(runs, T_NEAR);
    sub(left, e.length);
    changes(first, e.changes);
    if (e.shift != 0) add(pointer, e.shift);
    jmp(blocks[e.position + e.length], T_NEAR);
    L(runs);
}

// A loop of "+-<>" done pass after pass while each pass fits and its cells lie on the tape; it
// goes out at its "[" (the slot written, as after a pass) where either stops. Where the first
// pass does not fit, or the stack is full, its "[" as one command.
void BlockWriter::passes(const FastEntry& e) {
    const FastChange* first = &code->loopChanges[e.first];
    if (!onlyCellChanges(first, e.changes) || e.highest >= TAPE_SIZE) return;
    s32 perPass = e.length + 2, position = e.position;
    Label plain, pass;
    lea(eax, ptr[depth + 1]);
    cmp(eax, LOOP_STACK_SIZE);
    jae(plain, T_NEAR);
    cmp(left, perPass);
    jb(plain, T_NEAR);
    mov(dword[stack + rax * 4], position);
    L(pass);
    cmp(left, perPass);
    jb(exitHere);
    if (e.lowest < 0) {
        cmp(pointer, -e.lowest);
        jl(exitHere);
    }
    cmp(pointer, TAPE_SIZE - e.highest);
    jge(exitHere);
    sub(left, perPass);
    changes(first, e.changes);
    if (e.shift != 0) add(pointer, e.shift);
    cmp(cell(0), 0);
    jne(pass, T_NEAR);
    jmp(blocks[position + perPass], T_NEAR);
    L(plain);
}

// A loop in closed form whose start cell one "-" a pass takes down (or which leaves it, on a cell
// of 0: one pass), inside the tape and done before the next check: each cell changed by the
// passes times its change. Else the dispatch does it.
void BlockWriter::closedLoop(const FastEntry& e) {
    s32 position = e.position;
    bool counted = e.startKind == KIND_SUB && e.startCount == 1;
    if (e.highest >= TAPE_SIZE || (!counted && e.startKind != KIND_NOP)) {
        jmp(exitHere, T_NEAR);
        return;
    }
    lea(eax, ptr[depth + 1]);
    cmp(eax, LOOP_STACK_SIZE);
    jae(exitHere);
    if (e.lowest < 0) {
        cmp(pointer, -e.lowest);
        jl(exitHere);
    }
    cmp(pointer, TAPE_SIZE - e.highest);
    jge(exitHere);
    mov(edx, cell(0));
    mov(ecx, 1);
    if (counted) { // the "-" needed to bring the cell to 0
        test(edx, edx);
        cmovg(ecx, edx);
        Label notSmallest;
        cmp(edx, 0x80000000u);
        jne(notSmallest);
        mov(ecx, 0x80000000u);
        L(notSmallest);
    } else {
        test(edx, edx);
        jnz(exitHere);
    }
    imul(rdx, rcx, e.length + 2);
    cmp(rdx, left);
    ja(exitHere);
    sub(left, rdx);
    mov(dword[stack + rax * 4], position);
    const FastChange* first = &code->loopChanges[e.first];
    for (s32 i = 0; i < e.changes; i++) {
        const FastChange& one = first[i];
        if (one.kind == KIND_ADD) {
            imul(eax, ecx, one.count);
            add(cell(one.offset), eax);
            continue;
        }
        imul(rdx, rcx, one.count); // "-" passes times count: to 0 or down by that many
        mov(eax, cell(one.offset));
        sub(eax, 1);
        cmovs(eax, zero);
        sub(rdx, 1);
        sub(rax, rdx);
        cmovl(eax, zero);
        mov(cell(one.offset), eax);
    }
    if (counted) mov(cell(0), 0);
    jmp(blocks[position + e.length + 2], T_NEAR);
}

// The block of `position`, after its way out (which every jump out of the block goes back to).
void BlockWriter::block(s32 position) {
    const FastEntry& e = code->entries[position];
    exitHere = getCurr();
    mov(eax, position);
    jmp(out, T_NEAR);
    L(blocks[position]);
    switch (e.op) {
    case OP_STRETCH: stretch(e); break;
    case OP_PASSES: passes(e); break;
    case OP_CLOSED_LOOP: closedLoop(e); return;
    case OP_SCAN:
    case OP_NEST: jmp(exitHere, T_NEAR); return;
    default: break;
    }
    switch (e.kind) {
    case KIND_OPEN: open(e); break;
    case KIND_CLOSE: close(e); break;
    case KIND_PRINT:
    case KIND_PUT: put(e); break;
    case KIND_END: jmp(exitHere, T_NEAR); break;
    default: run(e); break;
    }
}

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
BlockWriter* writer = nullptr;
void (*compiled)(NativeRegisters*) = nullptr;

bool compileCode(const FastCode* code, const NativeOutput* output) {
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

void runCompiled(NativeRegisters* registers) {
    compiled(registers);
}

const NativeCompiler x86_64Compiler = {compileCode, runCompiled};

} // namespace

const NativeCompiler* nativeCompilerHere(void) {
    return &x86_64Compiler;
}

#else

const NativeCompiler* nativeCompilerHere(void) {
    return nullptr;
}

#endif
