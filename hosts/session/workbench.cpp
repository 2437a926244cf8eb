#include "hosts/session/workbench.h"

#include "hosts/session/input.h"

namespace {

Workbench bench;

std::string commandWords(const SystemView& view, s32 position) {
    return std::to_string(position) + " " + std::string(1, view.code[position]);
}

// The marker on the code: on its last command where it stood past it (at 0 with no code).
void keepMarkerOnCode(const SystemView& view) {
    if (bench.marker >= view.codeLength) bench.marker = view.codeLength - 1;
    if (bench.marker < 0) bench.marker = 0;
}

// The marker moved by `by` commands, kept on the code; the notice names where it is.
void moveMarker(int by) {
    SystemView view = systemView();
    if (view.codeLength == 0) return inputSetNotice("no code to mark");
    bench.marker += by;
    keepMarkerOnCode(view);
    std::string words = "mark " + commandWords(view, bench.marker);
    inputSetNotice(aptBreakpointAt((u32)bench.marker) ? words + " (breakpoint)" : words);
}

void toggleBreakpoint(void) {
    SystemView view = systemView();
    if (view.codeLength == 0) return inputSetNotice("no code to mark");
    keepMarkerOnCode(view);
    bool set = !aptBreakpointAt((u32)bench.marker);
    aptSetBreakpoint((u32)bench.marker, set);
    std::string at = commandWords(view, bench.marker);
    inputSetNotice(set ? "breakpoint at " + at : "no breakpoint at " + at + " now");
}

// The run held at a poll goes on until its loop depth falls below the depth it is at now.
void stepOut(TimeControl& time, bool runGoingOn) {
    if (!runGoingOn) return inputSetNotice("step out: no run goes on");
    s32 depth = systemView().loopDepth;
    if (depth < 0) return inputSetNotice("step out: the run is in no loop");
    aptRequestRunPollBelowDepth(depth);
    time.paused = false;
    time.steps = 0;
    time.untilOutput = false;
}

// The watch on the pointer's cell goes from a change to the pointer's coming to it, then off; on
// another cell it starts again at a change.
void cycleWatch(void) {
    s32 cell, pointer = systemView().cellPointer;
    AptWatchKind kind = aptWatch(&cell);
    if (kind == APT_WATCH_NONE || cell != pointer)
        kind = APT_WATCH_CHANGE;
    else
        kind = kind == APT_WATCH_CHANGE ? APT_WATCH_POINTER : APT_WATCH_NONE;
    aptSetWatch(kind, pointer);
    std::string watching = "watching cell " + std::to_string(pointer);
    if (kind == APT_WATCH_CHANGE) inputSetNotice(watching + ": a pause when it changes");
    if (kind == APT_WATCH_POINTER) inputSetNotice(watching + ": a pause when the pointer comes");
    if (kind == APT_WATCH_NONE) inputSetNotice("no cell watched");
}

// A poll short of the count a catch-up goes to asks for the rest of the way.
bool onTheWay(void) {
    uint64_t done = aptRunCommands();
    if (done >= bench.catchUpTo) {
        bench.catchUpTo = 0;
        return false;
    }
    aptRequestRunPoll(bench.catchUpTo - done);
    return true;
}

} // namespace

void workbenchReset(void) {
    bench = Workbench();
    aptClearBreakpoints();
    aptSetWatch(APT_WATCH_NONE, 0);
}

const Workbench& workbenchNow(void) {
    return bench;
}

void workbenchFollowCode(void) {
    bench.catchUpTo = 0;
    SystemView view = systemView();
    for (u32 position = (u32)view.codeLength; position < APT_BREAKPOINT_ROOM; position++)
        aptSetBreakpoint(position, false);
    keepMarkerOnCode(view);
}

bool workbenchCommand(HostCommand command, TimeControl& time, bool runGoingOn) {
    switch (command) {
    case HostCommand::MarkLeft: moveMarker(-1); return true;
    case HostCommand::MarkRight: moveMarker(1); return true;
    case HostCommand::Breakpoint: toggleBreakpoint(); return true;
    case HostCommand::StepOut: stepOut(time, runGoingOn); return true;
    case HostCommand::Watch: cycleWatch(); return true;
    default: return false;
    }
}

void workbenchRunBack(uint64_t at, uint64_t target) {
    bench.pause = WorkbenchPause::None;
    bench.catchUpTo = at < target ? target : 0;
}

bool workbenchAtPoll(TimeControl& time, AptPollReason reason, const SystemView& view) {
    if (bench.catchUpTo && onTheWay()) return true;
    switch (reason) {
    case APT_POLL_BREAKPOINT:
        bench.pause = WorkbenchPause::Breakpoint;
        bench.pausedAt = view.runNext;
        break;
    case APT_POLL_LOOP_END: bench.pause = WorkbenchPause::LoopEnd; break;
    case APT_POLL_WATCH:
        bench.pause = WorkbenchPause::Watch;
        bench.pausedWatch = aptWatch(&bench.pausedAt);
        break;
    default: bench.pause = WorkbenchPause::None; return false;
    }
    time.paused = true;
    time.steps = 0;
    time.untilOutput = false;
    return false;
}

std::string workbenchPauseWords(const Workbench& paused) {
    std::string at = std::to_string(paused.pausedAt);
    switch (paused.pause) {
    case WorkbenchPause::Breakpoint: return " at breakpoint " + at;
    case WorkbenchPause::LoopEnd: return " at the end of its loop";
    case WorkbenchPause::Watch:
        return paused.pausedWatch == APT_WATCH_POINTER ? ": the pointer came to cell " + at
                                                       : ": cell " + at + " changed";
    case WorkbenchPause::None: break;
    }
    return "";
}

InspectorMarks workbenchMarks(void) {
    InspectorMarks marks;
    SystemView view = systemView();
    if (view.codeLength > 0) marks.marker = bench.marker;
    for (u32 position = 0; position < APT_BREAKPOINT_ROOM && position < (u32)view.codeLength;
         position++)
        if (aptBreakpointAt(position)) marks.breakpoints.push_back((s32)position);
    marks.watch = aptWatch(&marks.watchedCell);
    return marks;
}
