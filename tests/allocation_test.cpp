// No allocation while the system runs: a whole session (the menu, the split editor with two runs,
// the fullscreen run, back to the menu, the end) after start-up allocates nothing, counted at
// operator new and, outside the sanitizer build (whose allocator must stay in charge), at malloc.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <new>
#include <vector>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/stdout_route.h"
#include "system/interpreter/interpreter.h"
#include "system/program/state.h"
#include "system/system.h"

namespace {
bool counting = false;
unsigned long allocations = 0;

void noteAllocation(void) {
    if (counting) allocations++;
}
} // namespace

void* operator new(size_t size) {
    noteAllocation();
    if (void* block = malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    free(block);
}
void operator delete[](void* block) noexcept {
    free(block);
}
void operator delete(void* block, size_t) noexcept {
    free(block);
}
void operator delete[](void* block, size_t) noexcept {
    free(block);
}

#ifndef __SANITIZE_ADDRESS__
// NOLINTBEGIN(bugprone-reserved-identifier): the C library's own allocator, under its own names
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}
// NOLINTEND(bugprone-reserved-identifier)
void* calloc(size_t count, size_t size) {
    noteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
    noteAllocation();
    return __libc_realloc(block, size);
}
void free(void* block) {
    __libc_free(block);
}
}
#endif

namespace {

// The session, one entry per frame: the buttons held in it.
std::vector<u32> frames;
size_t frame = 0;

void press(u32 buttons) {
    frames.push_back(buttons);
    frames.push_back(0);
}

void type(const char* commands) {
    for (const char* c = commands; *c; c++) {
        switch (*c) {
        case '+': press(KEY_A); break;
        case '-': press(KEY_B); break;
        case '>': press(KEY_X); break;
        case '<': press(KEY_Y); break;
        case ';': press(KEY_DUP); break;
        case '[': press(KEY_DLEFT); break;
        case '.': press(KEY_DDOWN); break;
        default: press(KEY_DRIGHT); break;
        }
    }
}

// Start-up ends when the system first reads the buttons; from there on every allocation counts.
u32 heldButtons(void) {
    counting = true;
    return frame < frames.size() ? frames[frame] : 0;
}
bool mainLoop(void) {
    return frame < frames.size();
}
void endFrame(void) {
    frame++;
}
bool keepRunning(void) {
    return true;
}
void systemEnds(void) {
    counting = false;
}

const Host sessionHost = {heldButtons, mainLoop, endFrame, keepRunning, systemEnds};

TEST(Allocation, NoneInAWholeSessionAfterStartUp) {
    press(KEY_A); // Edit Code
    type("+++[;-]");
    press(KEY_R);
    type("<<++++++++[>++++++++<-]>+.;.........................................................");
    press(KEY_R); // a run that also scrolls the output window
    press(KEY_R);
    press(KEY_START);
    press(KEY_DDOWN);
    press(KEY_DDOWN);
    press(KEY_A); // Run Code in Fullscreen
    press(0);
    press(KEY_A); // back to the menu
    press(KEY_START);
    frames.resize(frames.size() + 5, 0);

    programReset(); // as at program start, whatever other tests left
    platformStart(&sessionHost, 0);
    FILE* real = stdout;
    stdoutRouteToConsole();
    allocations = 0;
    int status = systemMain();
    stdoutRouteFlush();
    stdout = real;
    EXPECT_EQ(0, status);
    EXPECT_EQ(frames.size(), frame); // the session went through to the end
    EXPECT_EQ(0ul, allocations);
    // The last run, the fullscreen one, went through the whole code: the tape is reset.
    EXPECT_EQ(0, program.cellPointer);
    EXPECT_EQ(0, program.cells[0]);
    EXPECT_EQ(0, program.cells[1]);
}

} // namespace
