#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "hosts/headless/dump.h"
#include "hosts/render/window_canvas.h"
#include "hosts/shared/code_file.h"
#include "hosts/shared/inspector.h"
#include "hosts/shared/screen_text.h"
#include "hosts/shared/status_text.h"
#include "hosts/shared/text_file.h"
#include "hosts/shared/time_control.h"
#include "hosts/shared/user_files.h"
#include "hosts/web/web_input.h"
#include "platform/apt.h"
#include "system/system.h"

// The page's side: the picture (RGBA, width by height), the screens' text and the status line,
// the layout (0 stacked, 1 side by side, 2 one screen at a time) and the count of pictures shown
// so far.
EM_JS(void, pageShow,
      (const uint8_t* rgba, int width, int height, const char* top, const char* bottom,
       const char* status, int layout, double shown),
      { Module.pageShow(rgba, width, height, top, bottom, status, layout, shown); });

// Lets the page take its events and paint, and comes back at once: a message to itself, where a
// timer of 0 ms would wait 4 ms or more.
EM_ASYNC_JS(void, pageYield, (), {
    await new Promise(function(done) {
        const channel = new MessageChannel();
        channel.port1.onmessage = function() {
            done();
        };
        channel.port2.postMessage(0);
    });
});

namespace {

const double FRAME_MS = 1000.0 / 60;
const int STATUS_TEXT_WIDTH = 200; // the status line of the screens' text, whole

bool closeAsked = false;
bool hidden = false;
bool replayAsked = false;
Script replay;
std::string replayText; // its text
Layout layout = Layout::Stacked;
gfxScreen_t singleShown = GFX_TOP;
bool inspectorShown = false;
double nextFrame = 0;  // when the next frame begins (ms of emscripten_get_now)
double lastPoll = 0;   // when a long run last showed its screens
uint64_t runPolls = 0; // polls of the run going on (0: no run)
TimeControl timeControl;
int resumePercent = -1; // the replay of a loaded recording, while it goes; else -1

// What the page shows, and all that it is drawn from: the picture is drawn again only when that
// changed, so that a page that shows the same screens costs next to nothing.
struct Picture {
    std::vector<uint32_t> pixels; // the renderer's, 0x00RRGGBB
    std::vector<uint32_t> rgba;   // the canvas's bytes, R G B A
    std::string top, bottom;      // the screens' rows, as the dump writes them
    std::string status;           // the status line in words, not cut to the canvas
    WindowText text;              // the canvas's status row and inspector
    int layout = -1, singleShown = 0, inspectorShown = 0;
    uint64_t shown = 0;
};
Picture picture;

std::string statusWords(int width) {
    StatusInput status{systemView()};
    status.running = runPolls > 0;
    status.paused = timeControl.paused;
    status.runCommands = aptRunCommands();
    status.stoppedByUser = sessionStoppedByUser();
    status.pasteLeft = webInputPasting();
    status.resumePercent = resumePercent;
    return statusLine(statusText(status, width), timeWords(timeControl, "F5", "F6"),
                      webInputNotice(), sessionNotice());
}

std::string screenRows(gfxScreen_t screen) {
    std::string rows;
    char line[DUMP_ROW_BYTES];
    for (int row = 0; row < SCREEN_ROWS; row++)
        rows.append(line, (size_t)dumpRow(screen, row, line));
    return rows;
}

// Whether anything the picture is drawn from changed; if so, takes it in.
bool takeChange(const WindowText& text) {
    std::string top = screenRows(GFX_TOP), bottom = screenRows(GFX_BOTTOM);
    std::string status = statusWords(STATUS_TEXT_WIDTH);
    if (top == picture.top && bottom == picture.bottom && status == picture.status &&
        text.status == picture.text.status && text.inspector == picture.text.inspector &&
        (int)layout == picture.layout && (int)singleShown == picture.singleShown &&
        (int)inspectorShown == picture.inspectorShown)
        return false;
    picture.top.swap(top);
    picture.bottom.swap(bottom);
    picture.status.swap(status);
    picture.text = text;
    picture.layout = (int)layout;
    picture.singleShown = (int)singleShown;
    picture.inspectorShown = (int)inspectorShown;
    return true;
}

// Draws the screens and shows them on the page, when anything changed.
void show(void) {
    WindowCanvas canvas = windowCanvas(layout, singleShown, inspectorShown);
    WindowText text;
    text.status = statusWords(windowStatusColumns(canvas));
    if (inspectorShown)
        text.inspector =
            inspectorRows(systemView(), WINDOW_PANEL_COLUMNS - 1, windowPanelRows(canvas));
    if (!takeChange(text)) return;
    size_t size = (size_t)canvas.width * (size_t)canvas.height;
    picture.pixels.resize(size);
    renderWindow(canvas, sessionScreen(GFX_TOP), sessionScreen(GFX_BOTTOM), text,
                 picture.pixels.data());
    picture.rgba.resize(size);
    for (size_t i = 0; i < size; i++) {
        uint32_t p = picture.pixels[i]; // bytes in memory: R, G, B, then an opaque A
        picture.rgba[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
    pageShow((const uint8_t*)picture.rgba.data(), canvas.width, canvas.height, picture.top.c_str(),
             picture.bottom.c_str(), picture.status.c_str(), (int)layout, (double)++picture.shown);
}

void sleepMs(double ms) {
    emscripten_sleep(ms > 0 ? (unsigned)ms : 0);
}

// While the page is hidden the program is suspended, between frames and during a run alike.
void waitWhileHidden(void) {
    while (hidden && !closeAsked)
        emscripten_sleep(100);
}

u32 sampleButtons(void) {
    webInputTakeStop(); // the stop key stops runs only; pressed between runs it does nothing
    return webInputFrameButtons();
}

bool mayGoOn(void) {
    waitWhileHidden();
    return !closeAsked;
}

// Paused between frames: nothing goes on until the pause key again, or a step lets a frame go.
void waitWhilePaused(void) {
    while (timeHoldsFrames(timeControl) && !closeAsked) {
        show();
        emscripten_sleep(50);
    }
}

// The next frame begins a 60th of a second after this one; a page that fell behind (a slow
// machine, a tab in the background) starts counting again from now.
void waitForNextFrame(void) {
    double now = emscripten_get_now();
    nextFrame += FRAME_MS;
    if (nextFrame < now - 4 * FRAME_MS) nextFrame = now;
    sleepMs(nextFrame - now);
}

void endFrame(void) {
    resumePercent = -1; // a replay shows no frame: this one is live
    runPolls = 0;
    bool paused = timeControl.paused;
    if (paused) waitWhilePaused();
    timeFrameGoes(timeControl);
    if (paused) return;
    if (webInputPasting()) { // a paste types as fast as it can, shown 60 times a second
        double now = emscripten_get_now();
        if (now - lastPoll < FRAME_MS) return;
        lastPoll = nextFrame = now;
        show();
        return pageYield();
    }
    show();
    waitForNextFrame();
}

// A run under control of time: held while paused (the stop key still stops it), let go a command
// at a time until its output shows, or slowed to so many commands a frame.
void controlRun(void) {
    for (;;) {
        PollWait wait = timeAtPoll(timeControl);
        if (wait == PollWait::None) return;
        show();
        if (wait == PollWait::AFrame) return waitForNextFrame();
        emscripten_sleep(50);
        if (webInputStopPending() || closeAsked) return;
    }
}

RunCheck checkRun(void) {
    if (runPolls++ == 0) timeRunPolls(timeControl);
    bool due = emscripten_get_now() - lastPoll >= FRAME_MS;
    if (!due && !timeControlled(timeControl)) return closeAsked ? RunCheck::Close : RunCheck::GoOn;
    if (!closeAsked) controlRun();
    if (due || timeHoldsFrames(timeControl)) {
        waitWhileHidden();
        show();
        pageYield();
        lastPoll = emscripten_get_now();
    }
    if (webInputTakeStop()) return RunCheck::Stop;
    return closeAsked ? RunCheck::Close : RunCheck::GoOn;
}

void end(void) {}

// While a loaded recording is replayed: its progress on the status line, a few times a second.
RunCheck resumeProgress(int percent) {
    resumePercent = percent;
    show();
    pageYield();
    if (closeAsked) return RunCheck::Close;
    return webInputTakeStop() ? RunCheck::Stop : RunCheck::GoOn;
}

const SessionDevice webDevice = {sampleButtons, mayGoOn, endFrame, checkRun, end, resumeProgress};

// Ctrl+S: the code buffer's commands in a file, which the page downloads.
void keepCode(void) {
    SystemView view = systemView();
    std::string name, reason;
    if (keepCodeFile(view.code, (size_t)view.codeLength, name, reason)) {
        webInputSetNotice("the code is kept in " + name);
        EM_ASM({ Module.pageDownload(UTF8ToString($0), 'text/plain'); }, name.c_str());
    } else {
        webInputSetNotice("cannot keep the code: " + reason);
    }
}

void cycleLayout(void) {
    layout = layout == Layout::Stacked ? Layout::Side
             : layout == Layout::Side  ? Layout::Single
                                       : Layout::Stacked;
    singleShown = GFX_TOP;
}

// The host's part of a page command; the page does the rest itself.
void command(HostCommand key) {
    bool running = runPolls > 0;
    switch (key) {
    case HostCommand::Stop: webInputStop(); break;
    case HostCommand::Pause: timeKey(timeControl, TimeKey::Pause, running); break;
    case HostCommand::Step: timeKey(timeControl, TimeKey::Step, running); break;
    case HostCommand::UntilOutput: timeKey(timeControl, TimeKey::UntilOutput, running); break;
    case HostCommand::Slower: timeKey(timeControl, TimeKey::Slower, running); break;
    case HostCommand::Inspector: inspectorShown = !inspectorShown; break;
    case HostCommand::KeepCode: keepCode(); break;
    case HostCommand::Swap: // one screen at a time only
        if (layout == Layout::Single) singleShown = singleShown == GFX_TOP ? GFX_BOTTOM : GFX_TOP;
        break;
    case HostCommand::Layout: cycleLayout(); break;
    default: return;
    }
    show();
}

} // namespace

int webRun(const SessionSettings& settings) {
    closeAsked = replayAsked = false;
    runPolls = 0;
    resumePercent = -1;
    timeControl = TimeControl();
    webInputReset();
    lastPoll = nextFrame = emscripten_get_now();
    int status = sessionRun(webDevice, settings);
    return replayAsked ? -1 : status;
}

bool webTakeReplay(Script& script, std::string& text) {
    if (!replayAsked) return false;
    script = std::move(replay);
    text = std::move(replayText);
    replay = Script();
    replayText.clear();
    return true;
}

// What the page calls.
extern "C" {

// A key went down: returns the page command it gives (HostCommand; 0 for none), or -1 when the key
// is none of the program's and the browser may have it.
EMSCRIPTEN_KEEPALIVE int pageKeyDown(const char* code, const char* key, int mods, int repeat) {
    KeyTaken taken = webInputKeyDown(code, key, mods, repeat != 0);
    if (!taken.taken) return -1;
    if (!repeat) command(taken.command);
    return (int)taken.command;
}

EMSCRIPTEN_KEEPALIVE void pageKeyUp(const char* code) {
    webInputKeyUp(code);
}

EMSCRIPTEN_KEEPALIVE void pageBlur(void) {
    webInputBlur();
}

EMSCRIPTEN_KEEPALIVE void pageTouch(int index, int down) {
    webInputTouch(index, down != 0);
}

EMSCRIPTEN_KEEPALIVE void pagePad(int pad, uint32_t pressed, double x, double y) {
    webInputPad(pad, webPadButtons(pressed, x, y));
}

EMSCRIPTEN_KEEPALIVE void pagePaste(const char* text) {
    webInputPaste(text);
    show();
}

// A button of the page's that gives a command (HostCommand).
EMSCRIPTEN_KEEPALIVE void pageCommand(int key) {
    command((HostCommand)key);
}

EMSCRIPTEN_KEEPALIVE void pageSetHidden(int isHidden) {
    hidden = isHidden != 0;
    if (hidden) webInputBlur();
}

// The text of the top screen, for the clipboard (the page keeps the string only until its next
// call).
EMSCRIPTEN_KEEPALIVE const char* pageTopText(void) {
    static std::string text;
    text = screenText(consoleScreen(GFX_TOP));
    webInputSetNotice("the top screen's text is on the clipboard");
    return text.c_str();
}

// The key table as the page takes it (webKeysJson): the commands' numbers, the keys' names and
// the legend.
EMSCRIPTEN_KEEPALIVE const char* pageKeys(void) {
    static const std::string keys = webKeysJson();
    return keys.c_str();
}

// A new file's name for a download: pocketbf-DATE-TIME.EXTENSION.
EMSCRIPTEN_KEEPALIVE const char* pageNewFileName(const char* extension) {
    static std::string name;
    name = userNewFileName(extension);
    return name.c_str();
}

EMSCRIPTEN_KEEPALIVE void pageSetNotice(const char* notice) {
    webInputSetNotice(notice);
    show();
}

// Replays the recording at path in place of the session going on; false, with the notice on the
// status line, when it cannot be read.
EMSCRIPTEN_KEEPALIVE int pageReplay(const char* path) {
    std::string text, reason;
    Script script;
    if (!readTextFile(path, SCRIPT_FILE_LIMIT, text, reason) ||
        !scriptParse(text.data(), text.size(), script, reason)) {
        pageSetNotice(("cannot replay: " + reason).c_str());
        return 0;
    }
    replay = std::move(script);
    replayText = std::move(text);
    replayAsked = closeAsked = true;
    return 1;
}

} // extern "C"
