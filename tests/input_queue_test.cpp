#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hosts/session/input_queue.h"
#include "hosts/session/paste.h"
#include "platform/handheld.h"

namespace {

// What a host hands the queue, at a time in milliseconds from the session's start.
struct Timed {
    int ms;
    std::function<void(InputQueue&)> give;
};

Timed press(int ms, uint32_t key, uint32_t buttons) {
    return {ms, [=](InputQueue& q) { inputQueuePress(q, key, buttons); }};
}
Timed release(int ms, uint32_t key) {
    return {ms, [=](InputQueue& q) { inputQueueRelease(q, key); }};
}
Timed tap(int ms, uint32_t buttons, bool pasted = false) {
    return {ms, [=](InputQueue& q) { inputQueueTap(q, buttons, pasted); }};
}
Timed releaseAll(int ms) {
    return {ms, [](InputQueue& q) { inputQueueReleaseAll(q); }};
}
Timed cancelPaste(int ms) {
    return {ms, [](InputQueue& q) { inputQueueCancelPaste(q); }};
}

// A clock of 60 frames a second: frame F begins at F * 1000 / 60 ms and samples what came before.
std::vector<uint32_t> frames(const std::vector<Timed>& given, int count) {
    static InputQueue queue;
    inputQueueReset(queue);
    std::vector<uint32_t> held;
    size_t next = 0;
    for (int frame = 0; frame < count; frame++) {
        int begins = frame * 1000 / 60;
        while (next < given.size() && given[next].ms < begins)
            given[next++].give(queue);
        held.push_back(inputQueueSample(queue));
    }
    return held;
}

const uint32_t A = KEY_A, B = KEY_B, L = KEY_L, R = KEY_R, LEFT = KEY_DLEFT, UP = KEY_DUP,
               RIGHT = KEY_DRIGHT;

struct Case {
    const char* name;
    std::vector<Timed> given;
    std::vector<uint32_t> expected; // frames 0, 1, ...
};

TEST(InputQueue, KeepsEveryPressInItsOrder) {
    const Case cases[] = {
        {"typing +++[;-] fast, then R: the run waits for the typed commands",
         {tap(1, A), tap(2, A), tap(3, A), tap(4, LEFT), tap(5, UP), tap(6, B), tap(7, RIGHT),
          press(8, 'w', R), release(30, 'w')},
         {0, A, 0, A, 0, A, LEFT, UP, B, RIGHT, R, 0}},
        {"five presses of one key 20 ms apart, each released 5 ms later: five presses",
         {press(1, 'q', L), release(6, 'q'), press(21, 'q', L), release(26, 'q'), press(41, 'q', L),
          release(46, 'q'), press(61, 'q', L), release(66, 'q'), press(81, 'q', L),
          release(86, 'q')},
         {0, L, 0, L, 0, L, 0, L, 0, L, 0, 0}},
        {"a press and its release inside one frame: held for one frame",
         {press(20, 'a', A), release(21, 'a')},
         {0, 0, A, 0}},
        {"held keys with releases: held from press to release, a second key joins",
         {press(1, 'a', A), press(20, 's', B), release(60, 'a'), release(80, 's')},
         {0, A, A | B, A | B, B, 0, 0, 0}},
        {"a key repeat changes nothing",
         {press(1, 'a', A), press(20, 'a', A), press(40, 'a', A), release(41, 'a')},
         {0, A, A, 0}},
        {"a paste, then R: R after the pasted commands",
         {tap(1, A, true), tap(1, B, true), tap(1, A, true), press(2, 'w', R), release(3, 'w')},
         {0, A, B, A, R, 0}},
        {"a paste cancelled: the rest of it is gone, what came after stays",
         {tap(1, A, true), tap(1, B, true), tap(1, A, true), tap(1, B, true), press(2, 'w', R),
          cancelPaste(20), release(40, 'w')},
         {0, A, R, 0}},
        {"a tap waits while a key holds its button, and for a frame after",
         {press(1, 'a', A), tap(2, A), release(40, 'a')},
         {0, A, A, 0, A, 0}},
        {"a release does not pass its own press",
         {tap(1, A), tap(2, A), press(3, 'w', R), release(4, 'w')},
         {0, A, 0, A, R, 0}},
        {"the focus lost: every key let go, once a frame has seen it",
         {press(1, 'a', A), press(2, 's', B), releaseAll(3)},
         {0, A, A | B, 0}},
        {"two keys of one button: the button stays down until both are let go",
         {press(1, 'a', UP), press(20, 'b', UP), release(40, 'a'), release(60, 'b')},
         {0, UP, UP, UP, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frames(c.given, (int)c.expected.size()), c.expected) << c.name;
}

Timed typed(int ms, uint32_t buttons, uint32_t key = 0) {
    return {ms, [=](InputQueue& q) { inputQueueTyped(q, key, buttons, key != 0); }};
}

// Typed command characters act only where an editor shows when their frame comes, as the frames of
// a menu that A leaves for the editor show: in the menu they are dropped without holding up what
// follows, after the A that opens the editor they type there.
TEST(InputQueue, TypedCommandsActOnlyInAnEditor) {
    struct TypedCase {
        const char* name;
        std::vector<Timed> given;
        std::vector<uint32_t> expected;
        size_t dropped;
    } cases[] = {
        {"..... and + in the menu: nothing moves, nothing confirms",
         {typed(1, KEY_DDOWN), typed(1, KEY_DDOWN), typed(1, KEY_DDOWN), typed(1, KEY_DDOWN),
          typed(1, KEY_DDOWN), typed(1, A), tap(1, B)},
         {0, B, 0, 0},
         6},
        {"a then +++ in one read: the editor opens, then stores +++",
         {tap(1, A), typed(1, A), typed(1, A), typed(1, A)},
         {0, A, 0, A, 0, A, 0, A, 0},
         0},
        {"a held typed key in the menu, and its release: nothing",
         {typed(1, A, '+'), release(30, '+'), press(40, 'a', A), release(60, 'a')},
         {0, 0, 0, A, 0, 0},
         1},
    };
    for (const TypedCase& c : cases) {
        static InputQueue queue;
        inputQueueReset(queue);
        bool editor = false;
        std::vector<uint32_t> held;
        size_t next = 0;
        for (int frame = 0; frame < (int)c.expected.size(); frame++) {
            while (next < c.given.size() && c.given[next].ms < frame * 1000 / 60)
                c.given[next++].give(queue);
            held.push_back(inputQueueSample(queue, editor));
            if (held.back() & A) editor = true; // the menu's Edit Code
        }
        EXPECT_EQ(held, c.expected) << c.name;
        EXPECT_EQ(queue.typedDropped, c.dropped) << c.name;
    }
}

TEST(InputQueue, SaysWhenIdleAndWhatAPasteHasLeft) {
    static InputQueue queue;
    inputQueueReset(queue);
    EXPECT_TRUE(inputQueueIdle(queue));
    inputQueueTap(queue, A, true);
    inputQueueTap(queue, B, true);
    inputQueueTap(queue, A);
    EXPECT_FALSE(inputQueueIdle(queue));
    EXPECT_EQ(inputQueuePasting(queue), 2u);
    EXPECT_EQ(inputQueueSample(queue), A);
    EXPECT_EQ(inputQueuePasting(queue), 1u);
    EXPECT_EQ(inputQueueCancelPaste(queue), 1u);
    EXPECT_EQ(inputQueueSample(queue), 0u); // the typed A waits for a frame without A
    EXPECT_EQ(inputQueueSample(queue), A);
    EXPECT_FALSE(inputQueueIdle(queue)); // the last frame held A
    EXPECT_EQ(inputQueueSample(queue), 0u);
    EXPECT_TRUE(inputQueueIdle(queue));
    // A full queue drops what comes, and says so.
    for (int i = 0; i < INPUT_MAX_EVENTS; i++)
        ASSERT_TRUE(inputQueueTap(queue, A));
    EXPECT_FALSE(inputQueueTap(queue, B));
}

// A paste, as every host makes it: its commands become pasted taps, as far as the code buffer
// has room for them beside what earlier pastes still have to type, and the word says what was
// dropped over all the pastes since the last press.
TEST(Paste, TypesCommandsAsFarAsTheCodeBufferHasRoom) {
    const PasteTarget editor{true, 0}, menu{false, 0}, nearlyFull{true, 990};
    struct PasteCase {
        PasteTarget target;
        std::vector<std::string> pastes;
        size_t queued;
        std::string word; // the last paste's
    } cases[] = {
        {editor, {"+x-\n[]"}, 4, ""},
        {menu, {"+++"}, 0, "a paste types only in an editor"},
        {nearlyFull, {"+++++", "+++++ +"}, 9, "the paste's last 2 commands did not fit"},
        {nearlyFull, {std::string(20, '+'), "-"}, 9, "the paste's last 12 commands did not fit"},
    };
    static InputQueue queue;
    for (const PasteCase& c : cases) {
        inputQueueReset(queue);
        PasteDropped dropped;
        std::string word;
        for (const std::string& text : c.pastes)
            word = pasteText(queue, dropped, c.target, text.data(), text.size());
        EXPECT_EQ(inputQueuePasting(queue), c.queued) << c.pastes[0];
        EXPECT_EQ(word, c.word) << c.pastes[0];
    }
    inputQueueReset(queue);
    PasteDropped dropped;
    EXPECT_EQ(pasteText(queue, dropped, editor, "+x+[", 4), "");
    EXPECT_EQ(pasteButtons(queue, dropped, editor, KEY_DRIGHT), "");
    std::vector<uint32_t> held(6);
    for (uint32_t& buttons : held)
        buttons = inputQueueSample(queue);
    EXPECT_EQ(held, (std::vector<uint32_t>{A, 0, A, LEFT, KEY_DRIGHT, 0}));
    // The stop key drops what is left, and says so when there was any.
    pasteText(queue, dropped, editor, "++-", 3);
    inputQueueSample(queue);
    EXPECT_EQ(pasteStop(queue), "paste stopped, 2 commands not typed");
    EXPECT_EQ(pasteStop(queue), "");
}

} // namespace
