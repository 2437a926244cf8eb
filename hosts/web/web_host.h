// The web host: both screens on the page's canvas with the status line under them, buttons from
// the keyboard, the page's touch buttons and gamepads, frames paced at 60 Hz by sleeping back to
// the browser between them (and every 60th of a second during a long run, so that the page stays
// alive), nothing at all while the page is hidden. The page reaches it through the functions
// named page* in web_host.cpp; the host calls the page's pageShow and pageEnded.
#pragma once

#include "hosts/session/session.h"

// Where the session is recorded, for the page to download.
#define WEB_RECORDING "/session.script"

// Runs one session; returns its exit status, or -1 when the page asked for a replay in its
// place (webTakeReplay has it).
int webRun(const SessionSettings& settings);

// The recording the page loaded to replay, and its text, once: false when there is none.
bool webTakeReplay(Script& script, std::string& text);
