// Snapshots of a run going on, for its step back: the state it started from and the state at its
// polls, so that going back to any command of it restores the nearest one before and carries out
// only the commands from there. A run is a function of the state it starts from, so a snapshot
// at a count stays true whatever way the run came to that count again.
#pragma once

#include <stdint.h>

// The snapshots one run keeps at most: when they are full, every other one of the older ones
// goes (about 7 KB each, so at most some 2 MB).
enum { RUN_SNAPSHOTS = 256 };

// A run starts: the state it starts from is kept, and the last run's are dropped.
void runSnapshotsStart(void);
// At a poll after `commands` commands: the state now is kept.
void runSnapshotsAtPoll(uint64_t commands);
// Puts back the last state kept at or before `commands` and returns its count (the run's start,
// 0, is always kept).
uint64_t runSnapshotsRestore(uint64_t commands);
// The snapshots kept.
int runSnapshotsKept(void);

// The long runs of a session, for its replays: of each run that polled, the state at its last
// poll, by the frame it ran in (at most RUN_ENDS of them, the oldest going first). A replay of
// that frame puts its run there at the run's first poll and carries out only the rest.
enum { RUN_ENDS = 1024 };
// The run of frame `frame` has ended: the latest state it kept stays for that frame.
void runSnapshotsKeepLast(uint64_t frame);
bool runSnapshotsHaveLast(uint64_t frame);
// Puts back the state kept for the run of frame `frame` and returns its count.
uint64_t runSnapshotsRestoreLast(uint64_t frame);
// Only the runs of the first `frames` frames stay.
void runSnapshotsCutTo(uint64_t frames);
