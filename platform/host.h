// What a host (headless script, window, terminal) gives the platform. The platform's modules
// call these; the system never sees them. Every function must be set.
#pragma once

#include "platform/console.h"
#include "platform/handheld.h"
#include "platform/hid.h"

struct Host {
    // The buttons held right now, as KEY_ bits; called at each hidScanInput.
    u32 (*heldButtons)(void);
    // Whether the program may go on: blocks while the program is suspended, false once the program
    // is asked to close. Called at each aptMainLoop until it has said false once.
    bool (*mainLoop)(void);
    // Ends the frame: presents both screens and waits for the next vertical blank.
    void (*waitForVBlank)(void);
    // Called during a long run at a fixed interval of commands: keep the display alive, and say
    // false to stop the run.
    bool (*runPoll)(void);
    // The system has released the graphics and is about to end.
    void (*exit)(void);
    // A run starts (may be null): the state it starts from is there to keep.
    void (*runStarts)(void) = nullptr;
};

// Makes `host` the one the platform talks to, and resets the platform's own state (screens,
// buttons, main-loop state) to that of a program that has not started.
void platformStart(const Host* host, u64 stepLimit);

const Host& platformHost(void);

// What the stand-in's models hold that a frame or a run depends on: both screens, the current
// console and the buttons of the last scan. With the system's own part (systemSave), a snapshot
// of everything, taken between frames or at a run's poll and put back there.
struct PlatformSnapshot {
    ConsoleState consoles;
    HidState buttons;
};
void platformSave(PlatformSnapshot& snapshot);
void platformRestore(const PlatformSnapshot& snapshot);
