// The window's buttons under SDL's dummy video driver: synthetic events go through SDL's queue,
// gamepads are SDL virtual joysticks.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hosts/session/driver.h"
#include "hosts/session/input.h"
#include "hosts/window/keymap.h"
#include "hosts/window/window_input.h"
#include "system/program/state.h"
#include "system/system.h"
#include "tests/window/default_keys.h"

namespace {

void pump(void) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        windowInputEvent(event);
}

void pushKey(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

void pushText(const char* text) {
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
}

std::vector<u32> frames(int count) {
    std::vector<u32> result;
    result.reserve(count);
    for (int i = 0; i < count; i++)
        result.push_back(inputFrameButtons());
    return result;
}

// Frames holding a button, of count.
int pressedFrames(int count) {
    int pressed = 0;
    for (u32 held : frames(count))
        pressed += held != 0;
    return pressed;
}

// The split editor up (a paste types only in an editor), or the menu.
void showEditor(bool editor) {
    screenUp = editor ? SCREEN_UP_SPLIT_EDITOR : SCREEN_UP_MENU;
}

class Input : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        showEditor(true); // where typed command characters store commands
        pump();
        windowInputReset();
    }
};

TEST_F(Input, KeysHoldTheirButtonsUntilReleased) {
    for (const DefaultKey& c : defaultKeys()) {
        pushKey(c.key, true);
        pump();
        EXPECT_EQ(frames(3), std::vector<u32>(3, c.button)) << SDL_GetScancodeName(c.key);
        pushKey(c.key, false);
        pump();
        EXPECT_EQ(inputFrameButtons(), 0u) << SDL_GetScancodeName(c.key);
    }
}

TEST_F(Input, KeysTogetherAndAQuickPress) {
    pushKey(SDL_SCANCODE_A, true);
    pushKey(SDL_SCANCODE_T, true);
    pushKey(SDL_SCANCODE_UP, true);
    pump();
    // One press a frame, in order.
    EXPECT_EQ(frames(3), (std::vector<u32>{KEY_A, KEY_A | KEY_DUP, KEY_A | KEY_DUP | KEY_CPAD_UP}));
    pushKey(SDL_SCANCODE_T, false);
    pushKey(SDL_SCANCODE_UP, false);
    // Pressed and let go between two frames: held for one frame all the same.
    pushKey(SDL_SCANCODE_W, true);
    pushKey(SDL_SCANCODE_W, false);
    pump();
    EXPECT_EQ(frames(2), (std::vector<u32>{KEY_A | KEY_R, KEY_A}));
    // Keys let go while the window had no focus send no key-up: losing the focus releases them.
    SDL_Event focus = {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    windowInputEvent(focus);
    EXPECT_EQ(inputFrameButtons(), 0u);
}

TEST_F(Input, TypedCommandsBecomeTapsWithAGapFrame) {
    pushText("+-><");
    pushText(";[.]x ");
    pump();
    EXPECT_FALSE(inputIdle());
    // Taps of other buttons follow at once; a tap of the same button waits for a frame without it.
    EXPECT_EQ(frames(10), (std::vector<u32>{KEY_A, KEY_B, KEY_X, KEY_Y, KEY_DUP, KEY_DLEFT,
                                            KEY_DDOWN, KEY_DRIGHT, 0, 0}));
    EXPECT_TRUE(inputIdle());
    // A tap joins whatever is held, one frame after the press before it.
    pushKey(SDL_SCANCODE_Q, true);
    pushKey(SDL_SCANCODE_EQUALS, true, KMOD_LSHIFT);
    pushText("+");
    pump();
    EXPECT_EQ(frames(3), (std::vector<u32>{KEY_L, KEY_L | KEY_A, KEY_L}));
}

// A key pressed after typed commands waits for their taps: R after a program typed quickly runs
// all of it. Five quick presses of one key are five presses.
TEST_F(Input, KeysWaitBehindTheTapsBeforeThem) {
    pushText("+++[;-]");
    pushKey(SDL_SCANCODE_W, true);
    pushKey(SDL_SCANCODE_W, false);
    pump();
    EXPECT_EQ(frames(11), (std::vector<u32>{KEY_A, 0, KEY_A, 0, KEY_A, KEY_DLEFT, KEY_DUP, KEY_B,
                                            KEY_DRIGHT, KEY_R, 0}));
    for (int i = 0; i < 5; i++) {
        pushKey(SDL_SCANCODE_BACKSPACE, true);
        pushKey(SDL_SCANCODE_BACKSPACE, false);
    }
    pump();
    EXPECT_EQ(frames(11), (std::vector<u32>{KEY_L, 0, KEY_L, 0, KEY_L, 0, KEY_L, 0, KEY_L, 0, 0}));
    // A key repeat is no press of its own; a key that gives a command is not its button too.
    pushKey(SDL_SCANCODE_A, true);
    SDL_Event repeat = {};
    repeat.type = SDL_KEYDOWN;
    repeat.key.state = SDL_PRESSED;
    repeat.key.repeat = 1;
    repeat.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&repeat);
    pushKey(SDL_SCANCODE_A, false);
    pushKey(SDL_SCANCODE_S, true, KMOD_LCTRL);
    pump();
    EXPECT_EQ(frames(3), (std::vector<u32>{KEY_A, 0, 0}));
}

TEST_F(Input, TextFromAKeyThatHoldsAButtonIsNoTap) {
    // On a layout where the key in Z's place types ';', that key is X only.
    pushKey(SDL_SCANCODE_Z, true);
    pushText(";");
    pump();
    EXPECT_EQ(frames(2), (std::vector<u32>{KEY_X, KEY_X}));
    pushKey(SDL_SCANCODE_Z, false);
    pushKey(SDL_SCANCODE_SEMICOLON, true);
    pushText(";");
    pump();
    EXPECT_EQ(inputFrameButtons(), (u32)KEY_DUP);
    EXPECT_EQ(inputFrameButtons(), 0u);
    // Text typed with Ctrl (Ctrl+- is the scale) or by a command's key is no tap either; with
    // AltGr (the right Alt) it is, as some layouts type [ and ] with it.
    struct Case {
        SDL_Scancode key;
        Uint16 mod;
        const char* text;
        int taps;
    } cases[] = {
        {SDL_SCANCODE_MINUS, KMOD_LCTRL, "-", 0},
        {SDL_SCANCODE_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, "+", 0},
        {SDL_SCANCODE_COMMA, KMOD_LALT, ".", 0},
        {SDL_SCANCODE_8, KMOD_RALT, "[", 1},
        {SDL_SCANCODE_MINUS, KMOD_NONE, "-", 1},
    };
    for (const Case& c : cases) {
        windowInputReset();
        pushKey(c.key, true, c.mod);
        pushText(c.text);
        pump();
        EXPECT_EQ(pressedFrames(2), c.taps) << c.text << " mod " << c.mod;
    }
}

// Outside an editor a typed command character is no button: in the menu ".+" neither moves the
// highlight nor confirms it, and the status line says why.
TEST_F(Input, TypedCommandsStoreOnlyInAnEditor) {
    showEditor(false);
    pushText(".+");
    pump();
    EXPECT_EQ(pressedFrames(4), 0);
    EXPECT_EQ(inputNotice(), "a command character types only in an editor");
}

// A key with Ctrl, Alt or the system key held is a chord: it holds no button and its text taps
// nothing, unless the key table gives it a command (Ctrl+Q quits, Ctrl+S keeps the code).
TEST_F(Input, ChordsHoldNoButton) {
    struct Case {
        SDL_Scancode key;
        Uint16 mod;
        const char* text; // what the layout types with it; null: nothing
        HostCommand command;
    } cases[] = {
        {SDL_SCANCODE_Z, KMOD_LCTRL, nullptr, HostCommand::None},     // not X: '>'
        {SDL_SCANCODE_W, KMOD_RCTRL, nullptr, HostCommand::None},     // not R: a run
        {SDL_SCANCODE_Q, KMOD_LCTRL, nullptr, HostCommand::Quit},     // not L
        {SDL_SCANCODE_RETURN, KMOD_LALT, nullptr, HostCommand::None}, // not Start
        {SDL_SCANCODE_A, KMOD_RALT, nullptr, HostCommand::None},      // AltGr holds nothing
        {SDL_SCANCODE_A, KMOD_LGUI, "+", HostCommand::None},          // nor types
        {SDL_SCANCODE_T, KMOD_LCTRL | KMOD_LSHIFT, ";", HostCommand::None},
        {SDL_SCANCODE_S, KMOD_LCTRL, "s", HostCommand::KeepCode},
    };
    for (const Case& c : cases) {
        windowInputReset();
        SDL_Keysym keysym = {c.key, SDL_GetKeyFromScancode(c.key), c.mod, 0};
        EXPECT_EQ(keymapHostKey(keysym), c.command) << SDL_GetScancodeName(c.key) << " " << c.mod;
        if (c.command == HostCommand::KeepCode) continue; // keeping writes a file
        pushKey(c.key, true, c.mod);
        if (c.text) pushText(c.text);
        pump();
        EXPECT_EQ(pressedFrames(3), 0) << SDL_GetScancodeName(c.key) << " " << c.mod;
        pushKey(c.key, false, c.mod);
        pump();
    }
    // Shift alone is no chord: Shift+A holds A.
    pushKey(SDL_SCANCODE_A, true, KMOD_LSHIFT);
    pump();
    EXPECT_EQ(inputFrameButtons(), (u32)KEY_A);
}

// The pasted commands in the order tapped, from frames until the paste is typed.
std::string pastedCommands(int most) {
    const char order[] = "+-><;[.]";
    const u32 buttons[] = {KEY_A, KEY_B, KEY_X, KEY_Y, KEY_DUP, KEY_DLEFT, KEY_DDOWN, KEY_DRIGHT};
    std::string tapped;
    for (int frame = 0; frame < most && inputPasting(); frame++) {
        u32 held = inputFrameButtons();
        for (int i = 0; i < 8; i++)
            if (held == buttons[i]) tapped += order[i];
    }
    return tapped;
}

TEST_F(Input, PasteTypesOnlyInAnEditorAndAsFarAsTheCodeFits) {
    std::string program;
    for (int i = 0; i < 90; i++)
        program += "+[-]>\n<.;x";
    ASSERT_EQ(SDL_SetClipboardText(program.c_str()), 0) << SDL_GetError();
    showEditor(true);
    pushKey(SDL_SCANCODE_V, true, KMOD_LCTRL);
    pump();
    EXPECT_EQ(inputNotice(), "");
    EXPECT_EQ(inputPasting(), 720u);
    std::string expected;
    for (char c : program)
        if (c && std::string("+-><;[.]").find(c) != std::string::npos) expected += c;
    EXPECT_EQ(pastedCommands(2000), expected);
    EXPECT_EQ(inputNotice(), "");

    // Beyond the code buffer's room, commands are dropped with a notice.
    inputPaste(std::string(1005, '+').data(), 1005);
    EXPECT_EQ(inputPasting(), 999u);
    EXPECT_EQ(inputNotice(), "the paste's last 6 commands did not fit");
    // The stop key cancels the rest of a paste.
    pushKey(SDL_SCANCODE_ESCAPE, true);
    pump();
    EXPECT_EQ(inputPasting(), 0u);
    EXPECT_EQ(inputNotice(), "paste stopped, 999 commands not typed");
    EXPECT_TRUE(inputTakeStop());

    // In the menu (or a run) a paste types nothing, and says why; V without Ctrl is no paste.
    showEditor(false);
    pushKey(SDL_SCANCODE_V, true, KMOD_LCTRL);
    pushKey(SDL_SCANCODE_V, false);
    pump();
    EXPECT_EQ(inputPasting(), 0u);
    EXPECT_EQ(inputNotice(), "a paste types only in an editor");
    showEditor(true);
    pushKey(SDL_SCANCODE_V, true);
    pump();
    EXPECT_EQ(inputPasting(), 0u);
    // The next press of a button ends the notice.
    pushKey(SDL_SCANCODE_A, true);
    pump();
    EXPECT_EQ(inputNotice(), "");
}

TEST_F(Input, ADroppedFileIsPasted) {
    showEditor(true);
    struct Case {
        const char* content; // null: no such file
        size_t pasted;
        const char* notice;
    } cases[] = {
        {"+[-] comment ;\n", 5, ""},
        {"\x01binary", 0, "cannot paste"},
        {nullptr, 0, "cannot paste"},
    };
    for (const Case& c : cases) {
        windowInputReset();
        char path[] = "/tmp/pocketbf-drop-XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        if (c.content) {
            ASSERT_EQ(write(fd, c.content, strlen(c.content)), (ssize_t)strlen(c.content));
        }
        close(fd);
        if (!c.content) unlink(path);
        SDL_Event drop = {};
        drop.type = SDL_DROPFILE;
        drop.drop.file = path;
        windowInputEvent(drop);
        unlink(path);
        EXPECT_EQ(inputPasting(), c.pasted) << path;
        EXPECT_EQ(inputNotice().substr(0, strlen(c.notice)), c.notice) << inputNotice();
    }
}

// The keys of time control reach the driver, as every host's do: F5 pauses and goes on, F6
// steps, F8 slows runs down.
TEST_F(Input, TimeKeysReachTheDriver) {
    static DriverHost host;
    host.now = [] { return (int64_t)0; };
    driverStart(host, SessionSettings{}); // time at full speed
    for (SDL_Scancode key : {SDL_SCANCODE_F5, SDL_SCANCODE_F6, SDL_SCANCODE_F6, SDL_SCANCODE_F8}) {
        pushKey(key, true);
        pushKey(key, false);
    }
    pump();
    EXPECT_TRUE(driverTime().paused);
    EXPECT_EQ(driverTime().steps, 2u); // paused: each F6 a frame to let go
    EXPECT_EQ(driverTime().speed, 1);
    pushKey(SDL_SCANCODE_F5, true);
    pump();
    EXPECT_FALSE(driverTime().paused);
}

TEST_F(Input, EscapeIsReportedOnce) {
    EXPECT_FALSE(inputTakeStop());
    pushKey(SDL_SCANCODE_ESCAPE, true);
    pump();
    EXPECT_TRUE(inputTakeStop());
    EXPECT_FALSE(inputTakeStop());
}

TEST_F(Input, GamepadsByPositionHotPlugged) {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "test pad";
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);
    pump(); // the pad is plugged in: the input opens it

    struct Case {
        SDL_GameControllerButton button;
        u32 expected;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_B, KEY_A}, // right
        {SDL_CONTROLLER_BUTTON_A, KEY_B}, // bottom
        {SDL_CONTROLLER_BUTTON_Y, KEY_X}, // top
        {SDL_CONTROLLER_BUTTON_X, KEY_Y}, // left
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KEY_L},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KEY_R},
        {SDL_CONTROLLER_BUTTON_START, KEY_START},
        {SDL_CONTROLLER_BUTTON_BACK, KEY_SELECT},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KEY_DUP},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KEY_DDOWN},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KEY_DLEFT},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KEY_DRIGHT},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualButton(stick, c.button, 1);
        SDL_JoystickUpdate();
        pump();
        EXPECT_EQ(inputFrameButtons(), c.expected)
            << SDL_GameControllerGetStringForButton(c.button);
        SDL_JoystickSetVirtualButton(stick, c.button, 0);
        SDL_JoystickUpdate();
        pump();
        EXPECT_EQ(inputFrameButtons(), 0u);
    }

    struct Stick {
        Sint16 x, y;
        u32 expected;
    } sticks[] = {
        {20000, 0, KEY_CPAD_RIGHT},
        {-20000, 0, KEY_CPAD_LEFT},
        {0, -20000, KEY_CPAD_UP},
        {0, 20000, KEY_CPAD_DOWN},
        {16000, -16000, 0},
        {-32768, 32767, KEY_CPAD_LEFT | KEY_CPAD_DOWN},
        {0, 0, 0},
    };
    for (const Stick& s : sticks) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, s.x);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, s.y);
        SDL_JoystickUpdate();
        pump();
        EXPECT_EQ(frames(2)[1], s.expected) << s.x << "," << s.y; // a direction a frame
    }

    // Unplugged while a button is held: the hold ends.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickUpdate();
    pump();
    EXPECT_EQ(inputFrameButtons(), (u32)KEY_A);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_EQ(inputFrameButtons(), 0u);
}

} // namespace
