// The workbench's marks on a run, the same in every interactive host: breakpoints on commands of
// the code, set with a marker that the inspector shows and the keys move; a run let go to the end
// of the loop it is in; a watch on a cell (when it changes, or when the pointer comes to it). The
// run polls at each of them, and the poll pauses it there as the pause key would; the status line
// says why. None of it is in the recording: a pause only polls, and a recording replays by its
// frames and the stops it names, which come out the same.
#pragma once

#include <stdint.h>

#include <string>

#include "hosts/base/inspector.h"
#include "hosts/base/key_table.h"
#include "hosts/session/time_control.h"
#include "platform/run_control.h"
#include "system/system.h"

// Why the run going on is paused by the workbench; None where it is not.
enum class WorkbenchPause { None, Breakpoint, LoopEnd, Watch };

struct Workbench {
    s32 marker = 0; // the marker's position in the code
    WorkbenchPause pause = WorkbenchPause::None;
    s32 pausedAt = 0; // a breakpoint's position, or the watched cell
    AptWatchKind pausedWatch = APT_WATCH_NONE;
    uint64_t catchUpTo = 0; // a run put back and carried out again up to this count; 0: none
};

// A session starts: the marker at the start, no breakpoint, no watch.
void workbenchReset(void);
const Workbench& workbenchNow(void);

// Between frames, where the code may have changed: breakpoints on positions that hold no command
// any more are dropped, and the marker stays on the code. A catch-up of a run ends with the run.
void workbenchFollowCode(void);

// A run put back to a state kept after `at` commands (a step back), to be carried out again up
// to `target`: the workbench's pause is over, and the run's polls on the way, at breakpoints or
// the watch, do not hold it.
void workbenchRunBack(uint64_t at, uint64_t target);

// A key of the workbench (marker, breakpoint, step out, watch), with time control as the keys
// left it and whether a run is held at a poll; false for the other commands. A step out lets the
// run go on.
bool workbenchCommand(HostCommand command, TimeControl& time, bool runGoingOn);

// At a run's poll: a poll for a breakpoint, a loop's end or the watch pauses the run there (as
// the pause key would, steps and a wait for output given up); any other poll says the run is no
// longer paused by the workbench. True for a poll on the way of a catch-up, which asks for the
// rest of it: the run is to go on at once.
bool workbenchAtPoll(TimeControl& time, AptPollReason reason, const SystemView& view);

// The status line's words for why the run is paused, to follow "paused" (" at breakpoint 12",
// ": cell 3 changed"); empty where it is not paused by the workbench.
std::string workbenchPauseWords(const Workbench& bench);

// The marks the inspector shows.
InspectorMarks workbenchMarks(void);
