// The blocks of the native code, one per position of the prepared code. Each block does what the
// dispatch's handler of that entry does, where it does it in one of the common ways: runs of
// "+-<>", output, stretches and loops of "+" and "-" inside the tape, runs of "[" and "]" with the
// loop stack in range, and the loops done in closed form whose passes follow from a "-" on their
// start cell. Before each entry it checks the room left before the next check; wherever the room
// is short or the handler would do anything else (the loop stack at its ends, a stop in reach, a
// scan, a nest, the end mark), it jumps out before the entry, and the dispatch does that entry.
//
// The registers the blocks keep: the tape (rbx), the loop stack (r12), the room left (r13), the
// pointer (r14d), the depth (r15d), the blocks' address table (rbp), 0 (r11d) and the largest
// pointer (r10d).
#include "native/block_writer.h"
#include "native/cell_changes.h"

using namespace Xbyak::util;

namespace nativeCode {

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
    jumpUnlessOnTape(e, runs);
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
    jumpUnlessOnTape(e, exitHere);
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
    jumpUnlessOnTape(e, exitHere);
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

} // namespace nativeCode
