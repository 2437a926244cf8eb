// The one driver of the interactive hosts (the window, the terminal, the page). Between the
// session and a host it decides when frames go and how a long run is answered: at 60 frames a
// second, asleep while nothing happens, as fast as it can while a paste types, held or stepped or
// slowed by time control, suspended while the host is hidden, a run's screens and keys taken 60
// times a second; and it keeps the status line's words and the --code paste. A host gives only
// what is its own: its clock, its events (turned into the input's calls), its picture, its wait
// and whether it is hidden or asked to close.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "hosts/base/key_table.h"
#include "hosts/session/session.h"
#include "hosts/session/time_control.h"

enum : int64_t {
    DRIVER_SECOND = 1000000000, // the host's clock counts nanoseconds
    DRIVER_FRAME = DRIVER_SECOND / 60,
    DRIVER_NO_END = INT64_MAX, // a wait that only an event ends
};

struct DriverHost {
    // A monotonic clock.
    int64_t (*now)(void);
    // Takes in what happened, without waiting.
    void (*takeEvents)(void);
    // Waits until the time `until` or the first event, and takes in what came; it may come back
    // sooner.
    void (*waitForEvents)(int64_t until);
    // Shows the screens and the status line where anything changed; false when nothing did.
    bool (*present)(void);
    // The host is hidden (a minimised window, a hidden page): the program is suspended.
    bool (*hidden)(void);
    // The program is to close (the window's close button, a signal, a terminal gone).
    bool (*closeAsked)(void);
    // Whether the host may sleep until an event now (null: it always may); a host with something
    // of its own to look at each frame (a gamepad that SDL polls) says no.
    bool (*maySleep)(void) = nullptr;
};

// Sets the driver up for a session on host: nothing held or queued, time at full speed, the code
// of settings waiting for the first editor.
void driverStart(const DriverHost& host, const SessionSettings& settings);
// driverStart, then the session on driverDevice; returns the system's status.
int driverRun(const DriverHost& host, const SessionSettings& settings);

// The session's device. A host that has to know when its code runs (the window, whose main thread
// may be finished in its place) wraps these in a device of its own.
u32 driverSampleButtons(void);
bool driverMayGoOn(void);
uint64_t driverEndFrame(void);
RunCheck driverCheckRun(void);
void driverEnd(void);
RunCheck driverResumeProgress(int percent);
extern const SessionDevice driverDevice;

// The commands that every host gives alike: the stop key and time control (pause, step, until
// the output shows, slower). False, doing nothing, for the others, which are the host's own.
bool driverCommand(HostCommand command);

// A key of time control (F5 to F8, Shift+F6).
void driverTimeKey(TimeKey key);
// The rewind key went down or up, in a host that sees both; its press is also the command's.
void driverRewindHeld(bool held);
// Time control as the keys have left it.
const TimeControl& driverTime(void);

// A run is going on: the driver is answering its polls.
bool driverRunGoingOn(void);

// Keeps the code buffer's commands in pocketbf-DATE-TIME.b in the current folder, with the notice
// that says so; returns the file's name, or "" when it cannot be written (the notice says why).
std::string driverKeepCode(void);

// The keys the status line names.
struct DriverKeys {
    std::string stop; // stops a run
    std::string keys; // lists the keys; empty: none to name
    std::string goOn; // goes on after a pause
    std::string step;
    std::string untilOutput; // lets a run go until its output shows
};

// The keys a host has for them by default (the first of each, Escape as "Esc").
DriverKeys driverDefaultKeys(KeyHost which);

// The whole status line in at most `rows` rows of `width` characters: the run, the code used, a
// paste or a resume, time control, the notices (the host's for a few seconds).
std::vector<std::string> driverStatusRows(int width, int rows, const DriverKeys& keys);
// The same in one row.
std::string driverStatusLine(int width, const DriverKeys& keys);
