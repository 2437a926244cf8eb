// Run control: the stand-in's own calls, which the handheld's interface does not have. A long
// computation such as a program run reads no buttons; the system asks these instead, and the host
// answers them and steers the run through the rest.
#pragma once

#include "platform/handheld.h"

// The system's side: how many commands one run may carry out (0: no limit), and, at a fixed
// interval of commands, whether the run may go on (false: the user stopped it, or the program is
// to close), saying how many commands it has carried out.
enum { APT_RUN_POLL_INTERVAL = 65536 };
u64 aptRunStepLimit(void);
bool aptRunPoll(u64 commandsDone);
// After a poll and at the start of a run: whether the host asked for the next poll after exactly
// so many commands (to step a run, or to show it slowly), taken once; 0: it did not, and the run
// polls at its own interval; APT_POLL_AT_START: at the start of a run, its first poll comes before
// its first command.
#define APT_POLL_AT_START UINT64_MAX
u64 aptTakeRunPollRequest(void);
// Whether a run's output may wait for a whole block of it across polls: true when standard output
// goes to a file or a pipe, which nothing shows at a poll; false when a screen or a terminal
// shows it, and at every poll it must be out.
bool aptRunOutputInBlocks(void);
// Writes a block of a run's output: the same bytes, in the same place, as fwrite to standard
// output, sent on at once without a copy through a stream's buffer.
void aptRunWriteOutput(const char* bytes, size_t count);

// The host's side. The commands that runs starting from now may carry out (0: no limit), until it
// is set again.
void aptSetRunStepLimit(u64 stepLimit);

// Whether the host yields at a run's polls: each is then made from outside the executor's inner
// loop, which leaves off there and goes back in after it exactly where it left off (the run is
// the same either way). For a host that sleeps at polls back to a loop of its own and can come
// back only through the few calls above that inner loop (the page, which asyncify lets unwind),
// and for an engine that puts a function's optimised code in only between its calls (wasm). Kept
// until set again (false at first).
void aptSetRunYields(bool yields);
bool aptRunYields(void);

// At a poll: the commands the run going on has carried out.
u64 aptRunCommands(void);

// ---- Time travel and the workbench's pauses.

// The system's side: a run starts, with nothing carried out yet and its next command at position
// 0 (the host may keep the state it starts from); called before the run takes its first requests.
void aptRunStarts(void);

// At a poll, the host may put the run back to an earlier point of its own: it has restored the
// system's state (the Program state, the consoles, the next position) from a snapshot taken at the
// start of this run or at one of its polls, after `commandsDone` commands. The run goes on from
// there as if it had just carried out those commands: its step limit counts on from them, its next
// poll is the one the host asks for at that poll, else the interval's next multiple above them,
// and a depth asked for before the rewind is forgotten. Output that waits for whole blocks
// (aptRunOutputInBlocks) is not taken back.
void aptRewindRun(u64 commandsDone);
// The system's side, after each poll: whether the host put the run back, and to how many
// commands carried out; taken once.
bool aptTakeRunRewind(u64* commandsDone);

// Breakpoints: a run polls just before it carries out a command at a marked position of the code,
// except the command right after any poll (the run goes on from there: from that very breakpoint,
// or from where a rewind put it). A run that starts with a marked first command polls before it,
// after 0 commands. Kept until cleared.
enum { APT_BREAKPOINT_ROOM = 1024 }; // the positions a breakpoint can mark: 0 to 1023
void aptSetBreakpoint(u32 position, bool set);
void aptClearBreakpoints(void);
bool aptBreakpointAt(u32 position);
// Changes whenever a breakpoint is set or cleared, so that an executor knows its prepared code is
// to be made again.
u32 aptBreakpointsVersion(void);

// While held, runs see no breakpoint and no watch (a replay, which must not pause, holds them);
// they stay set, and the version of the breakpoints changes as the hold comes and goes.
void aptHoldPauses(bool held);
bool aptPausesHeld(void);

// A watched cell: a run polls right after a command changes its value (APT_WATCH_CHANGE; a "-" on
// 0 changes nothing, nor does anything past the tape's last cell), or right after a command brings
// the pointer to it from another cell (APT_WATCH_POINTER). Kept until set again; read at the start
// of a run and after each poll.
typedef enum { APT_WATCH_NONE, APT_WATCH_CHANGE, APT_WATCH_POINTER } AptWatchKind;
void aptSetWatch(AptWatchKind kind, s32 cell);
AptWatchKind aptWatch(s32* cell);

// The host's side, at a poll or before a run: the run polls right after a "]" that ends its loop
// (does not jump back) and leaves the depth below `depth` (the end of the loop it is in, for a
// depth asked at that loop's own depth). Taken once; it holds until that poll, a rewind or the
// run's end.
void aptRequestRunPollBelowDepth(s32 depth);
// The system's side, after a poll and at the start of a run: whether the host asked for that, and
// for which depth; taken once.
bool aptTakeRunDepthRequest(s32* depth);

// Why a run polls. Where several reasons fall on one count the run polls once, for the first of
// breakpoint, watch, loop end, asked, interval; a poll for another reason than the one asked for
// leaves the asked poll due where it was (unless the host asks again).
typedef enum {
    APT_POLL_INTERVAL,   // its own interval, or a replay's or a close's check
    APT_POLL_ASKED,      // after the commands the host asked for
    APT_POLL_BREAKPOINT, // before a command at a breakpoint
    APT_POLL_LOOP_END,   // its loop depth fell below the depth asked for
    APT_POLL_WATCH,      // the watched cell changed, or the pointer came to it
} AptPollReason;
// The system's side: aptRunPoll, saying why.
bool aptRunPollFor(u64 commandsDone, AptPollReason reason);
// The host's side, at a poll: why the run polls.
AptPollReason aptRunPollReason(void);

// Asks the run going on (at one of its polls) or the next run for its next poll after exactly
// `commands` more commands (at least 1).
void aptRequestRunPoll(u64 commands);
// Asks the next run for its first poll before its first command, after 0 commands (a run stopped
// there carries out none).
void aptRequestRunPollAtStart(void);
