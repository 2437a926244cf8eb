/*
 * Turns text into pasted taps, one per command character, each checked against the room left in
 * the code buffer and the queue before it goes in; refusals add to the caller's running count,
 * from which the status word is made.
 */
#include "hosts/session/paste.h"

#include "hosts/session/status_text.h"
#include "system/system.h"

namespace {

const char* const NOT_AN_EDITOR = "a paste types only in an editor";

// One command, where the code buffer and the queue have room for it; false when it is dropped.
bool queueCommand(InputQueue& queue, const PasteTarget& target, uint32_t buttons) {
    // The target stays the same through a whole paste, but each tap queued raises the waiting
    // count, so the sum keeps up: 10 stored and 3 waiting count as 13.
    uint64_t stored = target.codeLength + inputQueuePasting(queue);
    return stored < SYSTEM_CODE_CAPACITY && inputQueueTap(queue, buttons, true);
}

} // namespace

PasteTarget pasteTargetNow(void) {
    SystemView view = systemView();
    bool editor =
        view.screen == SYSTEM_SCREEN_SPLIT_EDITOR || view.screen == SYSTEM_SCREEN_FULLSCREEN_EDITOR;
    return PasteTarget{editor, (uint64_t)view.codeLength};
}

std::string pasteText(InputQueue& queue, PasteDropped& dropped, const PasteTarget& target,
                      const char* text, size_t length) {
    if (!target.editorShows) return NOT_AN_EDITOR;
    std::string word;
    for (size_t i = 0; i < length; i++)
        if (uint32_t buttons = systemCommandButton((unsigned char)text[i])) {
            std::string said = pasteButtons(queue, dropped, target, buttons);
            // A later command that fits must not erase the word; after three drops in a row from
            // 0, the last word says 3.
            if (!said.empty()) word = said;
        }
    return word;
}

std::string pasteButtons(InputQueue& queue, PasteDropped& dropped, const PasteTarget& target,
                         uint32_t buttons) {
    if (!target.editorShows) return NOT_AN_EDITOR;
    if (queueCommand(queue, target, buttons)) return "";
    dropped.count++;
    return "the paste's last " + statusCount(dropped.count) + " commands did not fit";
}

std::string pasteStop(InputQueue& queue) {
    size_t dropped = inputQueueCancelPaste(queue);
    return dropped ? "paste stopped, " + statusCount(dropped) + " commands not typed" : "";
}
