// The page's sessions, one after another: each begins afresh, resumes a recording (the one the
// page kept from its last visit, or one the user loaded) or opens the editor with a link's code
// pasted into it. The page asks for the next one through pageReplay and pageNewSession; the one
// going on then closes and the next takes its place.
#pragma once

#include <string>

#include "hosts/script/script.h"

// How a session begins.
struct WebStart {
    Script resume;          // the recording replayed first, when resumeText is not empty
    std::string resumeText; // its text
    std::string code;       // commands pasted into the editor, opened at once; empty: none
    std::string notice;     // shown on the status line as the session begins
};

// The first session, as the page's arguments ask: "--resume FILE" resumes the recording FILE
// (the last visit's), "--replay FILE" too (a link's), "--code COMMANDS" opens the editor with
// them pasted, "--notice WORDS" shows them; else a fresh session. A recording that cannot be read
// gives a fresh session with a notice.
WebStart webFirstStart(int argc, char** argv);

// Whether the page asked for a session in place of the one going on.
bool webNextAsked(void);

// The session the page asked for, once.
WebStart webTakeNext(void);

// Once the system has ended of itself: waits until the page asks for a new session.
void webWaitForNext(void);
