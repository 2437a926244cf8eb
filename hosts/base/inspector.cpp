#include "hosts/base/inspector.h"

#include <stdio.h>

namespace {

enum { CELL_WIDTH = 18 }; // ">  499 -2147483648 " : marker, index, value, gap

// The first of the cells shown: the pointer near the middle, none before cell 0.
long long firstShown(const SystemView& view) {
    long long first = (long long)view.cellPointer - INSPECTOR_TAPE_CELLS / 2 + 1;
    return first < 0 ? 0 : first;
}

// The mark before a cell: > the pointer's, w the watched one.
const char* cellMark(const SystemView& view, const InspectorMarks& marks, long long index) {
    if (index == view.cellPointer) return ">";
    return marks.watch != APT_WATCH_NONE && index == marks.watchedCell ? "w" : " ";
}

std::string cellText(const SystemView& view, const InspectorMarks& marks, long long index) {
    char text[CELL_WIDTH + 8];
    const char* mark = cellMark(view, marks, index);
    // Each value beside its own index, the column as wide as the widest value.
    if (index >= SYSTEM_TAPE_SIZE)
        snprintf(text, sizeof text, "%s%4lld %-11s", mark, index, "past end");
    else
        snprintf(text, sizeof text, "%s%4lld %-11d", mark, index, view.cells[index]);
    return text;
}

// The headings over a column of cells, as wide as a cell.
std::string cellHeadings(void) {
    char text[CELL_WIDTH + 8];
    snprintf(text, sizeof text, " %4s %-11s", "cell", "value");
    return text;
}

void addTape(std::vector<std::string>& rows, const SystemView& view, const InspectorMarks& marks,
             int width) {
    int columns = width / CELL_WIDTH > 0 ? width / CELL_WIDTH : 1;
    int lines = (INSPECTOR_TAPE_CELLS + columns - 1) / columns;
    long long first = firstShown(view);
    rows.push_back("tape");
    std::string headings;
    for (int column = 0; column < columns && column * lines < INSPECTOR_TAPE_CELLS; column++)
        headings += (column > 0 ? " " : "") + cellHeadings();
    rows.push_back(headings);
    for (int line = 0; line < lines; line++) {
        std::string row;
        for (int column = 0; column < columns; column++) {
            int shown = column * lines + line;
            if (shown >= INSPECTOR_TAPE_CELLS) break;
            if (column > 0) row += ' ';
            row += cellText(view, marks, first + shown);
        }
        rows.push_back(row);
    }
}

std::string depthText(const SystemView& view) {
    std::string text = "depth " + std::to_string(view.loopDepth);
    if (view.loopDepth == -1) return text + " (empty)";
    if (view.loopDepth < -1) return text + " (below empty)";
    if (view.loopDepth >= SYSTEM_LOOP_SLOTS) return text + " (past the last slot)";
    return text;
}

char commandAt(const SystemView& view, long long position) {
    if (position < 0 || position >= view.codeLength) return 0;
    return view.code[position];
}

int topSlot(const SystemView& view) {
    return view.loopDepth < SYSTEM_LOOP_SLOTS ? view.loopDepth : SYSTEM_LOOP_SLOTS - 1;
}

// The slots from the top down, as many as `room` rows allow.
void addStack(std::vector<std::string>& rows, const SystemView& view, int room) {
    int top = topSlot(view);
    for (int slot = top; slot >= 0; slot--) {
        if (room <= 1 && slot > 0) {
            rows.push_back("  ... " + std::to_string(slot + 1) + " slots below");
            return;
        }
        s32 position = view.loopStack[slot];
        char command = commandAt(view, position);
        char text[48];
        snprintf(text, sizeof text, "%4d: %d %s", slot, position,
                 command ? std::string(1, command).c_str() : "(past the code)");
        rows.push_back(text);
        room--;
    }
}

bool onStack(const SystemView& view, long long position) {
    for (int slot = 0; slot <= topSlot(view); slot++)
        if (view.loopStack[slot] == position) return true;
    return false;
}

bool isBreakpoint(const InspectorMarks& marks, long long position) {
    for (s32 breakpoint : marks.breakpoints)
        if (breakpoint == position) return true;
    return false;
}

// The mark under a command: * the next one a held run carries out, | the marker, o a breakpoint,
// ^ a position on the stack (the first of these that holds).
char markOf(const SystemView& view, const InspectorMarks& marks, long long position) {
    if (position == view.runNext) return '*';
    if (position == marks.marker) return '|';
    if (isBreakpoint(marks, position)) return 'o';
    return onStack(view, position) ? '^' : ' ';
}

// The first row of commands shown: the first, unless the marker's row would be left out of the
// `room` rows (each row of commands may take a row of marks with it).
long long firstCodeRow(const InspectorMarks& marks, int width, int room) {
    if (marks.marker < 0 || room < 2) return 0;
    long long markerRow = marks.marker / width, rowsShown = room / 2;
    return markerRow < rowsShown ? 0 : markerRow - rowsShown + 1;
}

// The code, `width` commands a row, each row followed by one that marks the next command, the
// marker, the breakpoints and the positions on the stack, where it has any; as many rows as `room`
// allows, from the start, or from a later row where the marker would not show otherwise.
void addCode(std::vector<std::string>& rows, const SystemView& view, const InspectorMarks& shown,
             int width, int room) {
    long long first = firstCodeRow(shown, width, room) * width;
    rows.push_back("code " + std::to_string(view.codeLength) + "/" +
                   std::to_string(SYSTEM_CODE_CAPACITY) +
                   (first > 0 ? ", from " + std::to_string(first) : ""));
    for (long long start = first; start < view.codeLength && room > 0; start += width) {
        long long end = start + width < view.codeLength ? start + width : view.codeLength;
        std::string marks;
        for (long long position = start; position < end; position++)
            marks += markOf(view, shown, position);
        rows.push_back(std::string(view.code + start, (size_t)(end - start)));
        room--;
        if (marks.find_first_not_of(' ') != std::string::npos && room > 0) {
            marks.erase(marks.find_last_not_of(' ') + 1);
            rows.push_back(marks);
            room--;
        }
    }
}

// The marker's position and command: "mark 12 [ (breakpoint)".
std::string markerText(const SystemView& view, const InspectorMarks& marks) {
    std::string text = "mark " + std::to_string(marks.marker) + " " + commandAt(view, marks.marker);
    return isBreakpoint(marks, marks.marker) ? text + " (breakpoint)" : text;
}

// The breakpoints' positions, as many as `width` holds, and how many more there are.
std::string breakpointsText(const InspectorMarks& marks, int width) {
    std::string text = "breakpoints";
    size_t count = marks.breakpoints.size();
    for (size_t i = 0; i < count; i++) {
        std::string next = std::to_string(marks.breakpoints[i]);
        size_t more = i + 1 == count ? 0 : 2 + std::to_string(count - i - 1).size(); // " +N"
        if ((int)(text.size() + 1 + next.size() + more) > width)
            return text.append(" +").append(std::to_string(count - i));
        text.append(" ").append(next);
    }
    return text;
}

std::string watchText(const InspectorMarks& marks) {
    std::string cell = "watch cell " + std::to_string(marks.watchedCell);
    return cell + (marks.watch == APT_WATCH_CHANGE ? ": changes" : ": the pointer");
}

// The workbench's rows: the marker, the breakpoints and the watch, where they are set.
void addMarks(std::vector<std::string>& rows, const SystemView& view, const InspectorMarks& marks,
              int width) {
    if (commandAt(view, marks.marker)) rows.push_back(markerText(view, marks));
    if (!marks.breakpoints.empty()) rows.push_back(breakpointsText(marks, width));
    if (marks.watch != APT_WATCH_NONE) rows.push_back(watchText(marks));
}

} // namespace

std::vector<std::string> inspectorRows(const SystemView& view, int width, int height,
                                       const InspectorMarks& marks) {
    std::vector<std::string> rows;
    if (width < INSPECTOR_MIN_WIDTH || height <= 0) return rows;
    rows.push_back("pointer " + std::to_string(view.cellPointer));
    rows.push_back(depthText(view));
    if (char next = commandAt(view, view.runNext))
        rows.push_back("next " + std::to_string(view.runNext) + " " + next);
    addMarks(rows, view, marks, width);
    addTape(rows, view, marks, width);
    int slots = topSlot(view) + 1;
    rows.push_back(slots > 0 ? "stack" : "stack (empty)");
    // The code keeps the rows it needs (a row of commands and one of marks per `width` commands)
    // up to half of those left; the stack takes the rest.
    int left = height - (int)rows.size() - 1;
    int codeNeeds = 1 + 2 * ((view.codeLength + width - 1) / width);
    int codeKeeps = codeNeeds < left / 2 ? codeNeeds : left / 2;
    int stackRoom = slots < left - codeKeeps ? slots : left - codeKeeps;
    addStack(rows, view, stackRoom);
    addCode(rows, view, marks, width, height - (int)rows.size() - 1);
    if ((int)rows.size() > height) rows.resize((size_t)height);
    for (std::string& row : rows)
        if ((int)row.size() > width) row.resize((size_t)width);
    return rows;
}
