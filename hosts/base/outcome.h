// How a run without a user ends (headless, --run): a stop signal (SIGINT, SIGTERM, SIGHUP) or a
// failed write ends it promptly, with everything already produced written out and the status
// that says why: 1 for a failed write, 128 + the signal's number for a signal.
#pragma once

#include <stdio.h>

#include <string>

// The process's standard output for what the host writes (dumps, help) and, in a run without a
// screen, the system's own: a stream that keeps the first failure of a write (a full disk, a
// closed pipe) and writes nothing after it.
FILE* outcomeOut(void);

// Writes bytes to standard output as outcomeOut does, without its buffer (what it holds is not
// written first): count, or -1 once a write has failed.
ssize_t outcomeWrite(const char* bytes, size_t count);

// Catches the stop signals from here on (a signal ignored by whoever started the program stays
// ignored); a second one of them ends the program at once.
void outcomeCatchStopSignals(void);

// A stop signal came or a write failed: the run is to end now.
bool outcomeStopping(void);

// A write to name failed: the first such failure is reported on standard error, the run stops.
void outcomeWriteFailed(const std::string& name, const std::string& reason);

// Writes out what standard output still holds and returns the process's status: 1 when a write
// failed (reported here for standard output), else 128 + the stop signal, else status.
int outcomeFinish(int status);
