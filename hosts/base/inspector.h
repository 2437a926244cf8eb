// The inspector: the Program state that the screens do not show, as rows of text for a panel beside
// them. The tape around the cell pointer (under headings, each cell's index with its value in
// decimal beside it, the pointer's cell marked with '>', cells past the tape's end shown as such),
// the pointer and the loop stack's depth, every slot from 0 to the depth with its position and the
// command there, and the code with the positions on the stack marked under it. A pure function of
// the view, so that every host shows the same panel.
#pragma once

#include <string>
#include <vector>

#include "platform/run_control.h"
#include "system/system.h"

enum {
    INSPECTOR_MIN_WIDTH = 20,  // narrower panels are not drawn
    INSPECTOR_TAPE_CELLS = 16, // cells shown around the pointer
};

// What the workbench has set on the code and the tape.
struct InspectorMarks {
    s32 marker = -1;              // the marker's position in the code; -1: none
    std::vector<s32> breakpoints; // the positions with a breakpoint, in order
    AptWatchKind watch = APT_WATCH_NONE;
    s32 watchedCell = 0;
};

// At most `height` rows of at most `width` characters (code points) each.
std::vector<std::string> inspectorRows(const SystemView& view, int width, int height,
                                       const InspectorMarks& marks = {});
