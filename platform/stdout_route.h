// Standard output of the system goes to the current console. What the host itself prints (dumps,
// errors) goes to the process's real standard output, through hostWrite.
//
// The routed stream is fully buffered, so that a run's output reaches the console model in large
// blocks rather than one call per byte. Nothing can see the difference: the buffer is emptied into
// the console before anything can look at a screen or a cursor or change which console is current
// or where its window lies, that is at every console call, at every read of a screen's cells, at
// the end of each frame, at each poll during a run, at the main-loop check and at the end.
#pragma once

#include <stdio.h>

void stdoutRouteToConsole(void);
// Standard output of the system goes to stream instead (a run without a screen).
void stdoutRouteToStream(FILE* stream);
// The same, for a stream onto the process's real standard output, with the call that writes bytes
// to that output as the stream itself does, without its buffer: where that is no terminal (a file,
// a pipe), a run's output waits for whole blocks instead of being written at every poll.
typedef ssize_t (*OutputWrite)(const char* bytes, size_t count);
void stdoutRouteToOutput(FILE* stream, OutputWrite writeStraight);
// Whether it waits so (run_control.h's aptRunOutputInBlocks).
bool stdoutRouteInBlocks(void);
// The process's real standard output as a stream (the native build's only: the bench's report).
FILE* hostOut(void);
// Writes bytes to the process's real standard output, as write(2) does.
ssize_t hostWrite(const void* bytes, size_t count);

// Writes bytes to standard output as fwrite does, after what the routed stream holds; to the
// console or the real standard output they go straight, without a copy into the stream's buffer
// (a run's output in blocks of 64 KB: one write(2) each into a file or a pipe).
void stdoutRouteWrite(const char* bytes, size_t count);

// Writes what the routed stream holds to the console now (nothing if standard output is not
// routed).
void stdoutRouteFlush(void);
