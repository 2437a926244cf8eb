#include "bench/time_travel.h"

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "hosts/session/session.h"
#include "platform/handheld.h"
#include "system/system.h"

namespace {

using Clock = std::chrono::steady_clock;

// A device that holds a button for a frame each second of the frames it plays (into the split
// editor, then A B X Y in turn), asks for the rewind of the last frame when they are done, and
// closes once the session is live again.
struct HourDevice {
    unsigned long frames = 0, played = 0;
    bool rewound = false;
    Clock::time_point asked, live;
};

HourDevice hour;

u32 sampleButtons(void) {
    unsigned long frame = hour.played++;
    if (frame < 2) return frame == 0 ? (u32)KEY_A : 0u; // the split editor
    static const u32 keys[] = {KEY_A, KEY_B, KEY_X, KEY_Y};
    return frame % 60 == 0 ? keys[(frame / 60) % 4] : 0;
}
bool mayGoOn(void) {
    return !hour.rewound || hour.live == Clock::time_point{};
}
uint64_t endFrame(void) {
    if (hour.rewound) {
        if (hour.live == Clock::time_point{}) hour.live = Clock::now();
        return 0;
    }
    if (hour.played >= hour.frames) {
        hour.rewound = true;
        hour.asked = Clock::now();
        sessionRewind(sessionFrames() - 1);
    }
    return 0;
}
RunCheck checkRun(void) {
    return RunCheck::GoOn;
}
void end(void) {}

const SessionDevice device = {sampleButtons, mayGoOn, endFrame, checkRun, end};

double oneRewind(unsigned long frames) {
    systemLoadCode("", 0);
    hour = HourDevice{};
    hour.frames = frames;
    SessionSettings settings;
    std::string message;
    if (!sessionPrepare(settings, message)) return -1;
    FILE* realStdout = stdout; // the session routes standard output to the consoles
    sessionEnd(sessionRun(device, settings));
    stdout = realStdout;
    return std::chrono::duration<double>(hour.live - hour.asked).count();
}

} // namespace

double rewindSeconds(unsigned long frames, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; i++)
        times.push_back(oneRewind(frames));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
