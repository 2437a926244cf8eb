#include "hosts/session/input.h"

#include "hosts/session/input_queue.h"
#include "hosts/session/paste.h"
#include "system/system.h"

#include <vector>

namespace {

InputQueue queue;
bool stopDown = false;
PasteDropped pasteDropped; // pasted commands that did not fit in the code buffer
std::string notice;
uint64_t noticesSet = 0; // notices set so far: the same words set again are a new notice
size_t typedDropped = 0; // the queue's count when the notice last said so

const char* const TYPED_OUTSIDE_AN_EDITOR = "a command character types only in an editor";

// A paste that came while keys before it were still to go through the frames: it waits for them,
// so that it goes where they lead (the key that opens an editor and a paste in one frame's wait).
std::vector<uint32_t> heldPaste;

// Keys queued before what is pasted still wait for their frames.
bool keysWaitBeforeThePaste(void) {
    return queue.count > inputQueuePasting(queue);
}

// A paste waits while one is waiting already, or while keys queued before it wait for a frame.
bool pasteWaits(void) {
    return !heldPaste.empty() || keysWaitBeforeThePaste();
}

// A key the user pressed ends the notice and what a paste had to say.
void keyPressed(void) {
    notice.clear();
    pasteDropped = PasteDropped{};
}

// A word about a paste, where it has one.
void pasteNotice(const std::string& word) {
    if (!word.empty()) inputSetNotice(word);
}

} // namespace

void inputReset(void) {
    inputForget();
    stopDown = false;
    pasteDropped = PasteDropped{};
    notice.clear();
    heldPaste.clear();
}

void inputForget(void) {
    inputQueueReset(queue);
    typedDropped = 0;
}

void inputPress(uint32_t key, uint32_t buttons) {
    keyPressed();
    inputQueuePress(queue, key, buttons);
}

void inputRelease(uint32_t key) {
    inputQueueRelease(queue, key);
}

void inputReleaseAll(void) {
    inputQueueReleaseAll(queue);
}

void inputTap(uint32_t buttons) {
    keyPressed();
    inputQueueTap(queue, buttons);
}

void inputTyped(uint32_t key, uint32_t buttons, bool held) {
    keyPressed();
    inputQueueTyped(queue, key, buttons, held);
}

void inputPaste(const char* text, size_t length) {
    if (!pasteWaits())
        return pasteNotice(pasteText(queue, pasteDropped, pasteTargetNow(), text, length));
    for (size_t i = 0; i < length; i++)
        if (uint32_t buttons = systemCommandButton((unsigned char)text[i]))
            heldPaste.push_back(buttons);
}

void inputPasteButtons(uint32_t buttons) {
    if (pasteWaits()) return heldPaste.push_back(buttons);
    pasteNotice(pasteButtons(queue, pasteDropped, pasteTargetNow(), buttons));
}

void inputTakeHeldPaste(void) {
    if (heldPaste.empty() || keysWaitBeforeThePaste()) return;
    std::vector<uint32_t> held;
    held.swap(heldPaste);
    PasteTarget target = pasteTargetNow();
    for (uint32_t buttons : held)
        pasteNotice(pasteButtons(queue, pasteDropped, target, buttons));
}

void inputStop(bool runGoingOn) {
    // What is in front stops first: a run going on, and a paste queued behind it types once the
    // run has stopped; the stop key pressed again (or between runs) drops the rest of the paste.
    bool runToStop = runGoingOn && !stopDown;
    stopDown = true;
    if (runToStop) return;
    heldPaste.clear();
    pasteNotice(pasteStop(queue));
}

bool inputTakeStop(void) {
    bool down = stopDown;
    stopDown = false;
    return down;
}

bool inputStopPending(void) {
    return stopDown;
}

uint32_t inputFrameButtons(void) {
    uint32_t buttons = inputQueueSample(queue, pasteTargetNow().editorShows);
    if (queue.typedDropped != typedDropped) inputSetNotice(TYPED_OUTSIDE_AN_EDITOR);
    typedDropped = queue.typedDropped;
    return buttons;
}

bool inputIdle(void) {
    return inputQueueIdle(queue);
}

size_t inputPasting(void) {
    return inputQueuePasting(queue);
}

const std::string& inputNotice(void) {
    return notice;
}

void inputSetNotice(const std::string& text) {
    notice = text;
    noticesSet++;
}

uint64_t inputNoticesSet(void) {
    return noticesSet;
}
