// The web host: both screens on the page's canvas with the status line under them, buttons from
// the keyboard, the page's touch buttons and gamepads, frames paced at 60 Hz by sleeping back to
// the browser between them (and every 60th of a second during a long run, so that the page stays
// alive), nothing at all while the page is hidden. The page reaches it through the functions
// named page* in web_host.cpp; the host calls the page's pageShow and pageEnded.
#pragma once

#include "hosts/session/session.h"
#include "hosts/web/web_session.h"

// Where the session is recorded, for the page to download and keep.
#define WEB_RECORDING "/session.script"

// Runs one session as `start` asks (settings hold its resume and code); returns its exit status,
// or -1 when the page asked for another session in its place (webTakeNext has it).
int webRun(const SessionSettings& settings, const WebStart& start);

// The session going on is to close: the page asked for another in its place.
void webCloseSession(void);

// Lets the page take its events until one of its calls into the program.
void webWaitForPage(void);

// A notice on the status line, shown at once (the page calls it too).
extern "C" void pageSetNotice(const char* notice);
