// --record FILE: the held buttons of every frame of a session, written as a script that the
// headless host replays. Hosts that record sample the buttons once per frame, as a replay does.
#pragma once

#include <stdint.h>

#include <string>

bool recorderOpen(const char* path, std::string& reason);
bool recorderActive(void);
// The buttons held during the frame that has just ended.
void recorderEndFrame(uint32_t buttons);
// A comment at the current frame, before the frame's own line.
void recorderNote(const char* text);
// `stop N` after the frame that has just ended: a run of that frame carried out N commands and
// was stopped.
void recorderStop(uint64_t commands);
// The session is asked to close during the current frame: writes what is pending and `close`.
void recorderClose(void);
