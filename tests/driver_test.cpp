#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/session/driver.h"
#include "hosts/session/input.h"
#include "hosts/session/status_text.h"
#include "hosts/session/workbench.h"
#include "platform/console.h"
#include "platform/run_control.h"
#include "system/interpreter/interpreter.h"
#include "system/program/state.h"
#include "system/system.h"

namespace {

const int64_t MS = DRIVER_SECOND / 1000;

// A host on a clock of its own: what the user does comes at given times, a wait jumps the clock
// to the next of them or to its end, and every reading of the clock moves it on by a millisecond
// (so that a long run, which waits for nothing, sees time go by). It counts its wake-ups.
struct FakeHost {
    struct Event {
        int64_t at;
        std::function<void()> act;
    };
    std::vector<Event> events; // in order of time
    size_t next = 0;
    int64_t clock = 0;
    bool closed = false;
    int wakeUps = 0; // waits that came back
    Screen shown[2];
    std::string status;
};

FakeHost fake;

// Past the last event the session closes.
void takeDue(void) {
    while (fake.next < fake.events.size() && fake.events[fake.next].at <= fake.clock)
        fake.events[fake.next++].act();
    if (fake.next == fake.events.size()) fake.closed = true;
}

int64_t now(void) {
    return fake.clock += MS;
}

void takeEvents(void) {
    takeDue();
}

void waitForEvents(int64_t until) {
    fake.wakeUps++;
    if (fake.closed) return;
    int64_t at = fake.events[fake.next].at;
    if (at <= until)
        fake.clock = std::max(fake.clock, at);
    else
        fake.clock = until;
    takeDue();
}

bool present(void) {
    std::string status = driverStatusLine(200, driverDefaultKeys(KeyHost::Window));
    const Screen top = consoleScreen(GFX_TOP), bottom = consoleScreen(GFX_BOTTOM);
    bool changed = status != fake.status || memcmp(&top, &fake.shown[0], sizeof top) != 0 ||
                   memcmp(&bottom, &fake.shown[1], sizeof bottom) != 0;
    fake.status = status;
    fake.shown[0] = top;
    fake.shown[1] = bottom;
    return changed;
}

bool hidden(void) {
    return false;
}

bool closeAsked(void) {
    return fake.closed;
}

const DriverHost host = {now, takeEvents, waitForEvents, present, hidden, closeAsked};

// What a check at some moment saw.
struct Seen {
    uint64_t commands; // of the run going on, or of the last run
    bool running;
    std::string status;
};

Seen see(void) {
    return {driverRunGoingOn() ? aptRunCommands() : systemView().runCommands, driverRunGoingOn(),
            fake.status};
}

// Runs a session with `code` pasted into the editor that A opens, and the events at their times
// (in milliseconds); returns what `look` saw at each of the times it names.
std::vector<Seen> runSession(const std::string& code, std::vector<FakeHost::Event> events,
                             const std::vector<int64_t>& looks = {}) {
    programReset();
    lastRun = LastRun{};
    fake = FakeHost{};
    std::vector<Seen> seen;
    std::vector<FakeHost::Event> looking;
    looking.reserve(looks.size());
    for (int64_t at : looks)
        looking.push_back({at, [&seen] { seen.push_back(see()); }});
    // Both in order of time: merged, an event before a look at the same time.
    std::merge(events.begin(), events.end(), looking.begin(), looking.end(),
               std::back_inserter(fake.events),
               [](const FakeHost::Event& a, const FakeHost::Event& b) { return a.at < b.at; });
    for (FakeHost::Event& event : fake.events)
        event.at *= MS;
    SessionSettings settings;
    settings.code = code;
    std::string message;
    EXPECT_TRUE(sessionPrepare(settings, message)) << message;
    FILE* realStdout = stdout; // the session routes standard output to the consoles
    sessionEnd(driverRun(host, settings));
    stdout = realStdout;
    return seen;
}

FakeHost::Event tap(int64_t at, u32 buttons) {
    return {at, [buttons] { inputTap(buttons); }};
}

FakeHost::Event timeKey(int64_t at, TimeKey key) {
    return {at, [key] { driverTimeKey(key); }};
}

// F5 holds an endless run where it is, F6 lets one command go at a time, F5 again lets it run at
// full speed, and F8 slows it to a thousand commands a frame.
TEST(Driver, TimeControlHoldsStepsAndSlowsARun) {
    std::vector<Seen> seen =
        runSession("+[]",
                   {tap(100, KEY_A), tap(500, KEY_R), timeKey(1000, TimeKey::Pause),
                    timeKey(2000, TimeKey::Step), timeKey(2100, TimeKey::Step),
                    timeKey(3000, TimeKey::Pause), timeKey(4000, TimeKey::Slower)},
                   {1500, 1900, 2500, 2900, 3500, 5000, 6000});
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_TRUE(seen[0].running);
    EXPECT_NE(seen[0].status.find("paused"), std::string::npos) << seen[0].status;
    EXPECT_NE(seen[0].status.find("F5 goes on, F6 steps"), std::string::npos) << seen[0].status;
    EXPECT_EQ(seen[1].commands, seen[0].commands); // held
    EXPECT_EQ(seen[2].commands, seen[0].commands + 2);
    EXPECT_EQ(seen[3].commands, seen[2].commands);
    EXPECT_GT(seen[4].commands, seen[3].commands + 10000000); // full speed again
    EXPECT_NE(seen[5].status.find("1,000 a frame"), std::string::npos) << seen[5].status;
    uint64_t slowed = seen[6].commands - seen[5].commands; // a second at 60 frames
    EXPECT_GE(slowed, 40000u);
    EXPECT_LE(slowed, 70000u);
}

// F7 lets a held run go a command at a time until its output changes the top screen, then holds
// it again.
TEST(Driver, UntilOutputHoldsTheRunWhenItsOutputShows) {
    // Its first output comes with its 1565th command; it then loops without end.
    std::string code = "++++++++++[>++++++++++[>++++++++++<-]<-]>>+.[]";
    std::vector<Seen> seen =
        runSession(code,
                   {tap(100, KEY_A), timeKey(400, TimeKey::Pause), tap(500, KEY_R),
                    timeKey(600, TimeKey::Step), timeKey(1000, TimeKey::UntilOutput)},
                   {900, 3000, 3500});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].commands, 1u);
    EXPECT_TRUE(seen[1].running);
    EXPECT_GE(seen[1].commands, 1565u);
    EXPECT_LT(seen[1].commands, 2000u); // not let go at full speed
    EXPECT_EQ(seen[2].commands, seen[1].commands);
}

// A pause belongs to its run: stepped through its last command, or stopped, the run ends and so
// does the pause; the frames after it go on, and a button pressed then goes through at once.
TEST(Driver, APauseEndsWithItsRun) {
    std::vector<Seen> stepped =
        runSession("+++",
                   {tap(100, KEY_A), timeKey(400, TimeKey::Pause), tap(500, KEY_R),
                    timeKey(600, TimeKey::Step), timeKey(700, TimeKey::Step),
                    timeKey(800, TimeKey::Step), tap(1000, KEY_L)},
                   {650, 1500});
    ASSERT_EQ(stepped.size(), 2u);
    EXPECT_TRUE(stepped[0].running);
    EXPECT_EQ(stepped[0].commands, 1u);
    EXPECT_FALSE(stepped[1].running);
    EXPECT_EQ(stepped[1].commands, 3u);
    EXPECT_EQ(stepped[1].status.find("paused"), std::string::npos) << stepped[1].status;
    EXPECT_EQ(stepped[1].status.find("F5 goes on"), std::string::npos) << stepped[1].status;
    EXPECT_NE(stepped[1].status.find("2/999"), std::string::npos) << stepped[1].status; // L went
    std::vector<Seen> stopped = runSession("+[]",
                                           {tap(100, KEY_A),
                                            tap(500, KEY_R),
                                            timeKey(1000, TimeKey::Pause),
                                            {1500, [] { driverCommand(HostCommand::Stop); }},
                                            tap(2000, KEY_L)},
                                           {1200, 2500});
    ASSERT_EQ(stopped.size(), 2u);
    EXPECT_NE(stopped[0].status.find("paused"), std::string::npos) << stopped[0].status;
    EXPECT_FALSE(stopped[1].running);
    EXPECT_EQ(stopped[1].status.find("paused"), std::string::npos) << stopped[1].status;
    EXPECT_NE(stopped[1].status.find("2/999"), std::string::npos) << stopped[1].status;
}

// Paused between frames, the status line says so; F7 with no run going on says what it waits
// for, and that notice is taken off a few seconds later, with no more than a wake-up for it.
TEST(Driver, ThePauseAndANoticeShowOnTheStatusLine) {
    std::vector<Seen> seen = runSession("",
                                        {tap(100, KEY_A),
                                         timeKey(1000, TimeKey::Pause),
                                         timeKey(2000, TimeKey::Pause),
                                         timeKey(3000, TimeKey::UntilOutput),
                                         {20000, [] {}}},
                                        {1500, 3100, 7000, 9000});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].status.rfind("paused · F5 goes on, F6 steps", 0), 0u) << seen[0].status;
    EXPECT_EQ(seen[1].status.rfind("F7 waits for a run's output", 0), 0u) << seen[1].status;
    EXPECT_NE(seen[2].status.find("F7 waits"), std::string::npos) << seen[2].status;
    EXPECT_EQ(seen[3].status.find("F7 waits"), std::string::npos) << seen[3].status;
    EXPECT_LT(fake.wakeUps, 20);
}

// A key of time control that wakes an idle session holds the very next frame: R pressed after it
// starts no run until a step lets a frame go.
TEST(Driver, APauseThatWakesTheSessionHoldsTheNextFrame) {
    std::vector<Seen> seen = runSession("+[]",
                                        {tap(100, KEY_A), timeKey(1000, TimeKey::Pause),
                                         tap(1500, KEY_R), timeKey(2500, TimeKey::Step)},
                                        {2000, 3000});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].running);
    EXPECT_EQ(seen[0].commands, 0u);
    EXPECT_TRUE(seen[1].running);
    EXPECT_EQ(seen[1].commands, 1u);
}

// A session with nothing to do sleeps until something happens: ten seconds in the menu, then ten
// in the editor after a key, take a handful of wake-ups, not one a frame.
TEST(Driver, AnIdleSessionSleepsUntilSomethingHappens) {
    runSession("", {tap(10000, KEY_A)}, {20000});
    EXPECT_LT(fake.wakeUps, 20) << "a wake-up a frame would be 1200";
}

} // namespace

namespace {

FakeHost::Event paste(int64_t at, const char* text) {
    return {at, [text] { inputPaste(text, strlen(text)); }};
}

FakeHost::Event stop(int64_t at) {
    return {at, [] { driverCommand(HostCommand::Stop); }};
}

// The stop key stops what is in front: during an endless run, the run, and a paste that came
// during it types once the run has stopped; a second stop before that drops the paste. A key
// typed after the paste is kept either way.
TEST(Driver, TheStopKeyStopsTheRunBeforeThePasteBehindIt) {
    struct Case {
        const char* name;
        std::vector<int64_t> stops;
        const char* code;
    } cases[] = {
        {"one stop: the run", {1500}, "+[]+-+-"},
        {"two stops: the run, then the paste", {1500, 1510}, "+[]-"},
    };
    for (const Case& c : cases) {
        std::string code;
        std::vector<FakeHost::Event> events = {tap(100, KEY_A), tap(500, KEY_R), paste(1000, "+-+"),
                                               tap(1100, KEY_B)};
        for (int64_t at : c.stops)
            events.push_back(stop(at));
        events.push_back({3000, [&code] {
                              SystemView view = systemView();
                              code.assign(view.code, (size_t)view.codeLength);
                          }});
        runSession("+[]", events);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(systemView().runEnd, SYSTEM_RUN_STOPPED) << c.name;
    }
}

} // namespace

namespace {

FakeHost::Event workbenchKey(int64_t at, HostCommand command, int times = 1) {
    return {at, [command, times] {
                for (int press = 0; press < times; press++)
                    driverCommand(command);
            }};
}

// The marker moves over the code and sets breakpoints where it is; as L removes commands from the
// end, the breakpoints on them go and the marker stays on the code. The notices say what was set.
TEST(Driver, BreakpointsFollowTheCodeTheEditorLeaves) {
    struct Look {
        s32 marker;
        std::vector<s32> breakpoints;
        std::string status;
    };
    std::vector<Look> looks;
    auto look = [&looks](int64_t at) {
        return FakeHost::Event{at, [&looks] {
                                   InspectorMarks marks = workbenchMarks();
                                   looks.push_back({marks.marker, marks.breakpoints, fake.status});
                               }};
    };
    runSession("+++[;-]", {tap(100, KEY_A), workbenchKey(1000, HostCommand::MarkRight, 9),
                           workbenchKey(1100, HostCommand::Breakpoint),
                           workbenchKey(1200, HostCommand::MarkLeft, 2),
                           workbenchKey(1300, HostCommand::Breakpoint), look(1400),
                           tap(1500, KEY_L), look(1600), tap(1700, KEY_L), tap(1800, KEY_L),
                           look(1900), workbenchKey(2000, HostCommand::StepOut), look(2100)});
    ASSERT_EQ(looks.size(), 4u);
    EXPECT_EQ(looks[0].marker, 4);
    EXPECT_EQ(looks[0].breakpoints, (std::vector<s32>{4, 6})); // the marker stopped at the end
    EXPECT_NE(looks[0].status.find("breakpoint at 4 ;"), std::string::npos) << looks[0].status;
    EXPECT_EQ(looks[1].breakpoints, (std::vector<s32>{4}));
    EXPECT_EQ(looks[1].marker, 4);
    EXPECT_EQ(looks[2].breakpoints, (std::vector<s32>{}));
    EXPECT_EQ(looks[2].marker, 3);
    EXPECT_NE(looks[3].status.find("step out: no run goes on"), std::string::npos)
        << looks[3].status;
}

} // namespace

namespace {

// A breakpoint set while a run is paused, then a step back: the run is put back to a state kept
// long before and carried out again to one command before, passing the breakpoint's arrivals on
// the way without pausing there; F5 then pauses it at the breakpoint's next arrival.
TEST(Driver, AStepBackPassesTheBreakpointsOnItsWay) {
    std::vector<Seen> seen = runSession(
        "+[]",
        {tap(100, KEY_A), tap(500, KEY_R), timeKey(1000, TimeKey::Pause),
         workbenchKey(1600, HostCommand::MarkRight), workbenchKey(1700, HostCommand::Breakpoint),
         timeKey(1800, TimeKey::StepBack), timeKey(2600, TimeKey::Pause)},
        {1500, 2500, 3500});
    workbenchReset();
    ASSERT_EQ(seen.size(), 3u);
    ASSERT_GT(seen[0].commands, 1000000u); // far past the run's first states kept
    EXPECT_EQ(seen[1].commands, seen[0].commands - 1);
    // Held there: "paused · N commands", or "paused at breakpoint 1 after N commands" where the
    // command it carries out next is the breakpoint's.
    std::string count = statusCount(seen[1].commands) + " commands";
    EXPECT_NE(seen[1].status.find(count), std::string::npos) << seen[1].status;
    EXPECT_LE(seen[2].commands, seen[1].commands + 2); // "[" and "]" take turns
    EXPECT_NE(seen[2].status.find("paused at breakpoint 1 after"), std::string::npos)
        << seen[2].status;

    // Stepped up to a breakpoint, then back one command to a state kept at a step's poll: the
    // pause is no longer the breakpoint's.
    std::vector<FakeHost::Event> events = {
        tap(100, KEY_A), workbenchKey(200, HostCommand::MarkRight, 4),
        workbenchKey(300, HostCommand::Breakpoint), timeKey(400, TimeKey::Pause), tap(500, KEY_R)};
    for (int64_t step = 0; step < 4; step++)
        events.push_back(timeKey(600 + 100 * step, TimeKey::Step));
    events.push_back(timeKey(1500, TimeKey::StepBack));
    seen = runSession("+++[;-]", events, {1400, 2000});
    workbenchReset();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].status.find("paused at breakpoint 4 after 4 commands"), std::string::npos)
        << seen[0].status;
    EXPECT_NE(seen[1].status.find("paused · 3 commands"), std::string::npos) << seen[1].status;
}

} // namespace

namespace {

// Held at a breakpoint in an inner loop, step out lets the run go on until that loop ends: its
// "]" that falls through, after "+<-]" and twice "[>+<-]" more.
TEST(Driver, StepOutGoesOnToTheEndOfTheLoop) {
    SystemView after{};
    std::vector<Seen> seen = runSession("++[>+++[>+<-]<-]>>;",
                                        {tap(100, KEY_A),
                                         workbenchKey(200, HostCommand::MarkRight, 9),
                                         workbenchKey(300, HostCommand::Breakpoint),
                                         tap(500, KEY_R),
                                         workbenchKey(1000, HostCommand::Breakpoint),
                                         workbenchKey(1100, HostCommand::StepOut),
                                         {1300, [&after] { after = systemView(); }}},
                                        {900, 1200});
    workbenchReset();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].status.find("paused at breakpoint 9 after 9 commands"), std::string::npos)
        << seen[0].status;
    EXPECT_NE(seen[1].status.find("paused at the end of its loop after 25 commands"),
              std::string::npos)
        << seen[1].status;
    EXPECT_EQ(after.loopDepth, 0);
    EXPECT_EQ(after.runNext, 13);
}

// A watch set on the pointer's cell while a run is held pauses it right after the next command
// that changes the cell; pressed again, right after the pointer comes back to it.
TEST(Driver, AWatchPausesTheRunAfterTheCellChanges) {
    std::vector<Seen> seen =
        runSession("+++[>+<-]",
                   {tap(100, KEY_A), timeKey(400, TimeKey::Pause), tap(500, KEY_R),
                    timeKey(600, TimeKey::Step), workbenchKey(700, HostCommand::Watch),
                    timeKey(800, TimeKey::Pause), workbenchKey(1000, HostCommand::Watch),
                    timeKey(1100, TimeKey::Pause)},
                   {900, 1200});
    workbenchReset();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].commands, 2u) << seen[0].status;
    EXPECT_NE(seen[0].status.find("paused: cell 0 changed, after 2 commands"), std::string::npos)
        << seen[0].status;
    // "+[>+<" comes after: the pointer is back on cell 0 after 7 commands.
    EXPECT_EQ(seen[1].commands, 7u) << seen[1].status;
    EXPECT_NE(seen[1].status.find("paused: the pointer came to cell 0"), std::string::npos)
        << seen[1].status;
}

} // namespace
