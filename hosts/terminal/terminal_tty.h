// The terminal device: its modes, its size, reading and writing, and the signals that reach the
// program while it runs there. Whatever way the program leaves, the terminal gets back the modes
// it had: ttyLeave, an exit handler and the handlers of fatal signals all restore them.
#pragma once

#include <stddef.h>
#include <sys/types.h>

// Whether standard input and standard output are both a terminal.
bool ttyAvailable(void);

// Why the terminal host cannot run in this terminal (TERM says it cannot move the cursor), as one
// line; null when it can.
const char* ttyRefusal(void);
// Whether the user's locale writes text as UTF-8 (else the terminal gets ASCII only).
bool ttyLocaleIsUtf8(void);

// Saves the terminal's modes, installs the signal handlers and enters the program's modes: raw
// input, the alternate screen, no cursor, no wrap at the margin, bracketed paste, a wheel that
// types no cursor keys.
void ttyStart(void);
// Enters the program's modes again (after a suspension).
void ttyEnter(void);
// Gives the terminal back its own modes.
void ttyLeave(void);
// Asks the kitty keyboard protocol for press and release events of every key, and focus reports;
// ttyLeave takes both back.
void ttyPushKittyFlags(void);

// Writes all of bytes; false when the terminal is gone.
bool ttyWrite(const char* bytes, size_t length);
// Waits up to timeoutNs nanoseconds for input and reads what there is: the count of bytes, 0 for
// none, -1 when the terminal is gone.
ssize_t ttyRead(char* bytes, size_t capacity, long long timeoutNs);
// A timeout of ttyRead that waits until input or a signal comes.
const long long TTY_WAIT_FOREVER = 0x7fffffffffffffffLL;
void ttySize(int& columns, int& rows);

// Stops the program as a job (Ctrl+Z) with the terminal's own modes, until the shell resumes it.
void ttySuspend(void);

// What the signals asked for. Each Take clears its request.
bool ttyCloseRequested(void); // SIGINT, SIGTERM, SIGHUP (stays set)
int ttyCloseSignal(void);     // the signal that asked for the close first; 0: none
// Asks for a close as if signal had come (SIGINT for the Ctrl+C key, SIGHUP for a lost terminal).
void ttyRequestClose(int signal);
// What the terminal answered about alternate scroll (the wheel typed as cursor keys) before the
// start: the way out turns it back on unless it was off.
void ttyAlternateScrollWasOn(bool on);
bool ttyTakeSuspendRequest(void); // SIGTSTP
bool ttyTakeResize(void);         // SIGWINCH
bool ttyTakeResume(void);         // SIGCONT: the modes may have been changed while stopped
