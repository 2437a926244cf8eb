/*
 * Holds what the host and a run tell each other, in plain variables without locks. A poll request,
 * a rewind or a depth request waits here until the matching take call hands it over and clears it,
 * and a newer one overwrites one still waiting. At a poll the run's count and reason are stored,
 * output is flushed and the host's answer goes back to the run. Breakpoints and the watch stay
 * until they are changed.
 */
#include "platform/apt.h"

#include "platform/host.h"
#include "platform/stdout_route.h"

namespace {
bool closing = false;
u64 stepLimit = 0;
u64 pollRequest = 0;    // the host's wish for the next poll; 0: none; APT_POLL_AT_START
u64 runCommands = 0;    // what the run going on had carried out at its last poll
bool runYields = false; // the host yields at the polls

bool rewound = false; // the host put the run back at its poll
u64 rewoundTo = 0;    // to so many commands carried out
bool breakpoints[APT_BREAKPOINT_ROOM];
u32 breakpointsVersion = 0;
AptWatchKind watchKind = APT_WATCH_NONE;
s32 watchedCell = 0;
bool depthAsked = false;
s32 depthBelow = 0;
AptPollReason pollReason = APT_POLL_INTERVAL;
bool pausesHeld = false; // the breakpoints and the watch are not seen
} // namespace

// Breakpoints, the watch, held pauses and the yield setting outlast a reset.
void aptReset(u64 limit) {
    closing = false;
    stepLimit = limit;
    pollRequest = 0;
    rewound = false;
    depthAsked = false;
}

void aptRequestRunPoll(u64 commands) {
    // 0 means no request, so a wish for 0 commands is kept as 1.
    pollRequest = commands ? commands : 1;
}

void aptRequestRunPollAtStart(void) {
    pollRequest = APT_POLL_AT_START;
}

u64 aptTakeRunPollRequest(void) {
    u64 commands = pollRequest;
    pollRequest = 0;
    return commands;
}

bool aptMainLoop(void) {
    stdoutRouteFlush();
    // Once the host has said no it is not asked again: closing holds until aptReset.
    if (!closing && !platformHost().mainLoop()) closing = true;
    return !closing;
}

void aptSetRunStepLimit(u64 limit) {
    stepLimit = limit;
}

u64 aptRunStepLimit(void) {
    return stepLimit;
}

void aptSetRunYields(bool yields) {
    runYields = yields;
}

bool aptRunYields(void) {
    return runYields;
}

u64 aptRunCommands(void) {
    return runCommands;
}

bool aptRunOutputInBlocks(void) {
    return stdoutRouteInBlocks();
}

void aptRunWriteOutput(const char* bytes, size_t count) {
    stdoutRouteWrite(bytes, count);
}

bool aptRunPoll(u64 commandsDone) {
    return aptRunPollFor(commandsDone, APT_POLL_INTERVAL);
}

bool aptRunPollFor(u64 commandsDone, AptPollReason reason) {
    // Stored before the host is called, so that its runPoll can read both through aptRunPollReason
    // and aptRunCommands.
    pollReason = reason;
    runCommands = commandsDone;
    stdoutRouteFlush();
    return platformHost().runPoll();
}

void aptRunStarts(void) {
    const Host& host = platformHost();
    if (host.runStarts) host.runStarts();
}

void aptRewindRun(u64 commandsDone) {
    rewound = true;
    rewoundTo = commandsDone;
    // aptRunCommands gives the rewound count at once, before the run takes the rewind.
    runCommands = commandsDone;
}

bool aptTakeRunRewind(u64* commandsDone) {
    if (!rewound) return false;
    rewound = false;
    *commandsDone = rewoundTo;
    return true;
}

void aptSetBreakpoint(u32 position, bool set) {
    // Setting a mark to what it already is leaves the version alone, so an unchanged version means
    // unchanged marks.
    if (position >= APT_BREAKPOINT_ROOM || breakpoints[position] == set) return;
    breakpoints[position] = set;
    breakpointsVersion++;
}

void aptClearBreakpoints(void) {
    for (bool& mark : breakpoints)
        mark = false;
    breakpointsVersion++;
}

bool aptBreakpointAt(u32 position) {
    return position < APT_BREAKPOINT_ROOM && breakpoints[position];
}

void aptHoldPauses(bool held) {
    // The marks themselves stay, and aptBreakpointAt still reports them while held; a caller has
    // to ask aptPausesHeld too.
    if (held == pausesHeld) return;
    pausesHeld = held;
    breakpointsVersion++; // what the runs see of them has changed
}

bool aptPausesHeld(void) {
    return pausesHeld;
}

u32 aptBreakpointsVersion(void) {
    return breakpointsVersion;
}

void aptSetWatch(AptWatchKind kind, s32 cell) {
    watchKind = kind;
    watchedCell = cell;
}

AptWatchKind aptWatch(s32* cell) {
    *cell = watchedCell;
    return watchKind;
}

void aptRequestRunPollBelowDepth(s32 depth) {
    depthAsked = true;
    depthBelow = depth;
}

bool aptTakeRunDepthRequest(s32* depth) {
    // With nothing asked, *depth is left unwritten.
    if (!depthAsked) return false;
    depthAsked = false;
    *depth = depthBelow;
    return true;
}

AptPollReason aptRunPollReason(void) {
    return pollReason;
}
