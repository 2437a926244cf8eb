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
// Once the session is over and its end reported: the terminal has its modes back (if ttyLeave
// has not given them), and the close signals take their default action again, unblocked, so that
// one coming now ends the process at once. When the terminal goes away, the shell that started the
// program sends it SIGHUP and SIGCONT as it exits, at any moment of the way out; a SIGCONT cancels
// the stop that the sanitizer build's leak check sends the process's threads, and that check would
// wait for the stop for ever, spinning.
void ttyFinish(void);
// Asks the kitty keyboard protocol for press and release events of every key, and focus reports;
// ttyLeave takes both back.
void ttyPushKittyFlags(void);

// A terminal that is gone (hung up: reads at the end of the file or failing, writes failing)
// asks for a close as SIGHUP does.
// Writes all of bytes, waiting while the terminal takes nothing; false when the terminal is gone,
// or a close is asked for while it waits.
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
