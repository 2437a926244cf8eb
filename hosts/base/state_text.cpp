/*
 * Writes a view of the system as labelled lines by appending to one string. The stack and tape
 * helpers append whole lines, newline included, while appendNumber brings only its leading space.
 */
#include "hosts/base/state_text.h"

namespace {

template <typename Number> void appendNumber(std::string& text, Number value) {
    text += ' ';
    text += std::to_string(value);
}

void appendStack(std::string& text, const SystemView& view) {
    text += "stack";
    // A depth of 2 lists slots 0, 1 and 2. From a depth of SYSTEM_LOOP_SLOTS on, the list stops at
    // the last slot, so no index past it is read.
    int top = view.loopDepth < SYSTEM_LOOP_SLOTS ? view.loopDepth : SYSTEM_LOOP_SLOTS - 1;
    for (int slot = 0; slot <= top; slot++)
        appendNumber(text, view.loopStack[slot]);
    text += '\n';
}

void appendTape(std::string& text, const SystemView& view) {
    text += "tape";
    for (int cell = 0; cell < SYSTEM_TAPE_SIZE; cell++) {
        if (view.cells[cell] == 0) continue;
        text += ' ' + std::to_string(cell) + ':' + std::to_string(view.cells[cell]);
    }
    text += '\n';
}

const char* runWord(SystemRunEnd end) {
    switch (end) {
    case SYSTEM_RUN_NONE: return "none";
    case SYSTEM_RUN_END: return "end";
    default: return "early";
    }
}

} // namespace

std::string stateText(const SystemView& view) {
    std::string text = "code";
    appendNumber(text, view.codeLength);
    // The code is taken by its length, not up to a terminator.
    if (view.codeLength > 0) text += ' ' + std::string(view.code, (size_t)view.codeLength);
    text += "\npointer";
    appendNumber(text, view.cellPointer);
    text += "\ndepth";
    appendNumber(text, view.loopDepth);
    text += '\n';
    appendStack(text, view);
    appendTape(text, view);
    text += "run ";
    text += runWord(view.runEnd);
    if (view.runEnd != SYSTEM_RUN_NONE) appendNumber(text, view.runCommands);
    text += '\n';
    return text;
}
