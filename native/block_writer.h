// The writer of the native code: the fast executor's entries as x86-64 code, one block per
// position of the prepared code (blocks.cpp), behind an entry that takes the dispatch's registers,
// a way out that hands them back, and a table of the blocks' addresses (x86_64_code.cpp).
#pragma once

#include <stddef.h>

#include <vector>
#include <xbyak/xbyak.h>

#include "system/interpreter/native_code.h"
#include "system/program/state.h"

namespace nativeCode {

using Xbyak::Label;

constexpr size_t CODE_ROOM = 2 << 20; // far more than the largest code's blocks take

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
    // Jumps to `off` (a label or a way out) unless every cell the entry reaches from the pointer,
    // from its lowest to its highest offset, lies on the tape.
    void jumpUnlessOnTape(const FastEntry& e, const Label& off) { reachChecks(e, off, T_NEAR); }
    void jumpUnlessOnTape(const FastEntry& e, const void* off) { reachChecks(e, off); }
    template <typename Target, typename... Size>
    void reachChecks(const FastEntry& e, const Target& off, Size... size) {
        if (e.lowest < 0) {
            cmp(pointer, -e.lowest);
            jl(off, size...);
        }
        cmp(pointer, TAPE_SIZE - e.highest);
        jge(off, size...);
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

} // namespace nativeCode
