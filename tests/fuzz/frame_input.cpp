/*
 * Decodes little-endian words from a four-byte header, two-byte frames and perhaps one odd last
 * byte. FrameInput only points at the caller's bytes, so they must outlive it. The poll plan is
 * read afterwards, because it scales the step limit.
 */
#include "tests/fuzz/frame_input.h"

namespace {

// Bit k of a frame's 16 bits holds button k of this table.
const u32 buttons[16] = {
    KEY_A,       KEY_B,         KEY_SELECT,    KEY_START,      KEY_R,     KEY_L,
    KEY_X,       KEY_Y,         KEY_DUP,       KEY_DDOWN,      KEY_DLEFT, KEY_DRIGHT,
    KEY_CPAD_UP, KEY_CPAD_DOWN, KEY_CPAD_LEFT, KEY_CPAD_RIGHT,
};

unsigned word(const uint8_t* bytes) {
    return bytes[0] | (unsigned)bytes[1] << 8;
}

} // namespace

FrameInput frameInputRead(const uint8_t* data, size_t size) {
    FrameInput input{data, size, 1, UINT64_MAX, 0};
    if (size < FRAME_INPUT_HEADER) return input;
    // Never 0, which callers use for no limit: the range is 1 to 65536.
    input.stepLimit = 1 + word(data);
    unsigned close = word(data + 2);
    input.closeFrame = close == 0xFFFF ? UINT64_MAX : close;
    input.frameCount = (size - FRAME_INPUT_HEADER) / FRAME_INPUT_BYTES;
    return input;
}

u32 frameInputButtons(const FrameInput& input, size_t frame) {
    if (frame >= input.frameCount) return 0;
    unsigned bits = word(input.data + FRAME_INPUT_HEADER + frame * FRAME_INPUT_BYTES);
    u32 held = 0;
    for (int k = 0; k < 16; k++)
        if (bits & (1u << k)) held |= buttons[k];
    return held;
}

PollPlan frameInputPollPlan(FrameInput& input) {
    PollPlan plan;
    if (input.size <= FRAME_INPUT_HEADER ||
        (input.size - FRAME_INPUT_HEADER) % FRAME_INPUT_BYTES == 0)
        return plan;
    plan.bits = input.data[input.size - 1];
    // Bits 5 to 7 multiply the limit by 1 to 8 (0x40 triples it), again at each call.
    input.stepLimit *= 1 + (plan.bits >> 5);
    return plan;
}

bool pollPlanStops(PollPlan& plan) {
    // Polls that go on are counted too, so bits 0x02 stop polls 1, 5, 9.
    if (!(plan.bits >> (plan.polls++ % 4) & 1)) return false;
    plan.closing = plan.bits & 0x10;
    return true;
}
