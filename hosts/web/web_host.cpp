// The page's host: both screens drawn on the page's canvas, its keys, touch buttons and gamepads
// as the buttons. The driver paces the frames and answers the runs; this host gives it the page's
// events, the picture, and waits that give the browser its turn.
#include "hosts/web/web_host.h"

#include <emscripten.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "hosts/base/clock.h"
#include "hosts/base/inspector.h"
#include "hosts/base/screen_text.h"
#include "hosts/base/text_file.h"
#include "hosts/base/user_files.h"
#include "hosts/headless/dump.h"
#include "hosts/render/window_canvas.h"
#include "hosts/session/driver.h"
#include "hosts/session/input.h"
#include "hosts/session/workbench.h"
#include "hosts/web/web_input.h"
#include "platform/run_control.h"
#include "system/system.h"

// The page's side: the picture (RGBA, width by height, of which the rows from `changed` on,
// `rows` of them, are new), the screens' text and the status line, the layout (0 stacked, 1 side
// by side, 2 one screen at a time) and the count of pictures shown so far.
EM_JS(void, pageShow,
      (const uint8_t* rgba, int width, int height, int changed, int rows, const char* top,
       const char* bottom, const char* status, int layout, double shown),
      { Module.pageShow(rgba, width, height, changed, rows, top, bottom, status, layout, shown); });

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

// Lets the page take its events until `ms` milliseconds have gone (below 0: no end) or until
// pageWake, which the page's calls into the program end with. The page first keeps what the
// frames before recorded.
EM_ASYNC_JS(void, pageWait, (double ms), {
    Module.pageSleeps();
    await new Promise(function(done) {
        let timer = 0;
        function wake() {
            clearTimeout(timer);
            Module.pageWakeUp = null;
            done();
        }
        if (ms >= 0) timer = setTimeout(wake, ms);
        Module.pageWakeUp = wake;
    });
});

// A session begins, its recording anew (the page keeps each under a key of its own).
EM_JS(void, pageSessionStarts, (), { Module.pageSessionStarts(); });

EM_JS(void, pageWake, (), {
    if (Module.pageWakeUp) Module.pageWakeUp();
});

namespace {

const double FRAME_MS = 1000.0 / 60;
const int STATUS_TEXT_WIDTH = 200; // the status line of the screens' text, whole

bool closeAsked = false;
bool hidden = false;
Layout layout = Layout::Stacked;
gfxScreen_t singleShown = GFX_TOP;
bool inspectorShown = false;
double lastYield = 0; // when the page last had its turn (ms of emscripten_get_now)

// What the page shows, and all that it is drawn from: the picture is drawn again only when that
// changed, so that a page that shows the same screens costs next to nothing.
struct Picture {
    std::vector<uint32_t> pixels; // the renderer's, 0x00RRGGBB
    std::vector<uint32_t> rgba;   // the canvas's bytes, R G B A
    std::string top, bottom;      // the screens' rows, as the dump writes them
    Screen drawn[2];              // the screens drawn (the history's, while a rewind shows it)
    std::string status;           // the status line in words, not cut to the canvas
    WindowText text;              // the canvas's status row and inspector
    int layout = -1, singleShown = 0, inspectorShown = 0;
    uint64_t shown = 0;
};
Picture picture;

std::string statusWords(int width) {
    static const DriverKeys keys = driverDefaultKeys(KeyHost::Page);
    return driverStatusLine(width, keys);
}

std::string screenRows(gfxScreen_t screen) {
    std::string rows;
    char line[DUMP_ROW_BYTES];
    for (int row = 0; row < SCREEN_ROWS; row++)
        rows.append(line, (size_t)dumpRow(screen, row, line));
    return rows;
}

// What changed of all that the picture is drawn from: nothing, the status line alone (its row
// of the canvas), or more.
enum class Change { None, Status, All };

bool sameCells(const Screen& one, const Screen& other) {
    return one.columns == other.columns && memcmp(one.cells, other.cells, sizeof one.cells) == 0;
}

// What changed; takes it in.
Change takeChange(const WindowText& text) {
    std::string top = screenRows(GFX_TOP), bottom = screenRows(GFX_BOTTOM);
    std::string status = statusWords(STATUS_TEXT_WIDTH);
    const Screen &drawnTop = sessionScreen(GFX_TOP), &drawnBottom = sessionScreen(GFX_BOTTOM);
    bool screensSame = top == picture.top && bottom == picture.bottom &&
                       sameCells(drawnTop, picture.drawn[GFX_TOP]) &&
                       sameCells(drawnBottom, picture.drawn[GFX_BOTTOM]) &&
                       text.inspector == picture.text.inspector && (int)layout == picture.layout &&
                       (int)singleShown == picture.singleShown &&
                       (int)inspectorShown == picture.inspectorShown;
    if (screensSame && status == picture.status && text.status == picture.text.status)
        return Change::None;
    picture.top.swap(top);
    picture.bottom.swap(bottom);
    picture.drawn[GFX_TOP] = drawnTop;
    picture.drawn[GFX_BOTTOM] = drawnBottom;
    picture.status.swap(status);
    picture.text = text;
    picture.layout = (int)layout;
    picture.singleShown = (int)singleShown;
    picture.inspectorShown = (int)inspectorShown;
    return screensSame ? Change::Status : Change::All;
}

// The renderer's pixels from `first` to `end` into the canvas's bytes.
void takeRgba(size_t first, size_t end) {
    for (size_t i = first; i < end; i++) {
        uint32_t p = picture.pixels[i]; // bytes in memory: R, G, B, then an opaque A
        picture.rgba[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
}

// Draws what changed of the screens and shows it on the page; false when nothing did. While a run
// goes on only its status line changes, or its output's screen too: the status row alone is
// drawn again where it is all that changed.
bool show(void) {
    WindowCanvas canvas = windowCanvas(layout, singleShown, inspectorShown);
    WindowText text;
    text.status = statusWords(windowStatusColumns(canvas));
    if (inspectorShown)
        text.inspector = inspectorRows(systemView(), WINDOW_PANEL_COLUMNS - 1,
                                       windowPanelRows(canvas), workbenchMarks());
    Change change = takeChange(text);
    if (change == Change::None) return false;
    size_t size = (size_t)canvas.width * (size_t)canvas.height;
    int changed = 0;
    if (change == Change::Status) {
        changed = canvas.screens.height;
        renderTextRow(text.status, windowStatusColumns(canvas),
                      picture.pixels.data() + (size_t)changed * (size_t)canvas.width, canvas.width);
    } else {
        picture.pixels.resize(size);
        picture.rgba.resize(size);
        renderWindow(canvas, picture.drawn[GFX_TOP], picture.drawn[GFX_BOTTOM], text,
                     picture.pixels.data());
    }
    takeRgba((size_t)changed * (size_t)canvas.width, size);
    pageShow((const uint8_t*)picture.rgba.data(), canvas.width, canvas.height, changed,
             canvas.height - changed, picture.top.c_str(), picture.bottom.c_str(),
             picture.status.c_str(), (int)layout, (double)++picture.shown);
    return true;
}

// The page takes its events when the program gives it its turn: at most once in a frame's time,
// so that a paste typing as fast as it can is not held up.
void takeEvents(void) {
    if (emscripten_get_now() - lastYield < FRAME_MS) return;
    pageYield();
    lastYield = emscripten_get_now();
}

void waitForEvents(int64_t until) {
    double ms = until == DRIVER_NO_END ? -1 : (double)(until - clockNow()) / 1e6;
    pageWait(ms < 0 && until != DRIVER_NO_END ? 0 : ms);
    lastYield = emscripten_get_now();
}

bool isHidden(void) {
    return hidden;
}

bool closing(void) {
    return closeAsked;
}

const DriverHost pageHost = {clockNow, takeEvents, waitForEvents, show, isHidden, closing};

// Ctrl+S: the code buffer's commands in a file, which the page downloads.
void keepCode(void) {
    std::string name = driverKeepCode();
    if (!name.empty())
        EM_ASM({ Module.pageDownload(UTF8ToString($0), 'text/plain'); }, name.c_str());
}

void cycleLayout(void) {
    layout = layout == Layout::Stacked ? Layout::Side
             : layout == Layout::Side  ? Layout::Single
                                       : Layout::Stacked;
    singleShown = GFX_TOP;
}

// The host's part of a page command; the page does the rest itself.
void command(HostCommand key) {
    if (driverCommand(key)) return (void)show();
    switch (key) {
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

int webRun(const SessionSettings& settings, const WebStart& start) {
    closeAsked = false;
    webInputReset();
    lastYield = emscripten_get_now();
    driverStart(pageHost, settings);
    aptSetRunYields(true); // a run's polls sleep back to the browser from the run's own loop
    if (!start.code.empty()) inputTap(KEY_A); // the menu's first entry: the editor, to paste into
    if (!start.notice.empty()) inputSetNotice(start.notice); // after the tap, which would end it
    pageSessionStarts();
    int status = sessionRun(driverDevice, settings);
    return webNextAsked() ? -1 : status;
}

void webCloseSession(void) {
    closeAsked = true;
    pageWake();
}

void webWaitForPage(void) {
    pageWait(-1);
}

// What the page calls.
extern "C" {

// A key went down: returns the page command it gives (HostCommand; 0 for none), or -1 when the key
// is none of the program's and the browser may have it.
EMSCRIPTEN_KEEPALIVE int pageKeyDown(const char* code, const char* key, int mods, int repeat) {
    KeyTaken taken = webInputKeyDown(code, key, mods, repeat != 0);
    if (!taken.taken) return -1;
    if (!repeat) command(taken.command);
    if (!repeat && taken.command == HostCommand::Rewind) driverRewindHeld(true);
    pageWake();
    return (int)taken.command;
}

EMSCRIPTEN_KEEPALIVE void pageKeyUp(const char* code) {
    if (webKeyOf(code, 0).command == HostCommand::Rewind) driverRewindHeld(false);
    webInputKeyUp(code);
    pageWake();
}

EMSCRIPTEN_KEEPALIVE void pageBlur(void) {
    inputReleaseAll();
    pageWake();
}

EMSCRIPTEN_KEEPALIVE void pageTouch(int index, int down) {
    webInputTouch(index, down != 0);
    pageWake();
}

// Called at each of the page's animation frames while a gamepad is there: only a change wakes the
// program.
EMSCRIPTEN_KEEPALIVE void pagePad(int pad, uint32_t pressed, double x, double y) {
    if (webInputPad(pad, webPadButtons(pressed, x, y))) pageWake();
}

EMSCRIPTEN_KEEPALIVE void pagePaste(const char* text) {
    inputPaste(text, strlen(text));
    show();
    pageWake();
}

// Pastes the commands of the file at path (the page's copy of the user's `name`), as the window
// pastes a file dropped on it; a file that is not text is only a notice.
EMSCRIPTEN_KEEPALIVE void pagePasteFile(const char* path, const char* name) {
    std::string text, reason;
    if (readTextFile(path, PROGRAM_FILE_LIMIT, text, reason))
        inputPaste(text.data(), text.size());
    else
        inputSetNotice("cannot paste '" + std::string(name) + "': " + reason);
    show();
    pageWake();
}

// A button of the page's that gives a command (HostCommand).
EMSCRIPTEN_KEEPALIVE void pageCommand(int key) {
    command((HostCommand)key);
    pageWake();
}

// The layout the page asks for (as pageShow numbers them): a phone turned sideways or upright.
EMSCRIPTEN_KEEPALIVE void pageSetLayout(int which) {
    layout = which == 1 ? Layout::Side : which == 2 ? Layout::Single : Layout::Stacked;
    singleShown = GFX_TOP;
    show();
    pageWake();
}

EMSCRIPTEN_KEEPALIVE void pageSetHidden(int isHidden) {
    hidden = isHidden != 0;
    if (hidden) inputReleaseAll();
    pageWake();
}

// The text of the top screen, for the clipboard (the page keeps the string only until its next
// call).
EMSCRIPTEN_KEEPALIVE const char* pageTopText(void) {
    static std::string text;
    text = screenText(consoleScreen(GFX_TOP));
    inputSetNotice("the top screen's text is on the clipboard");
    pageWake();
    return text.c_str();
}

// The code buffer's commands, for a link (kept only until the next call).
EMSCRIPTEN_KEEPALIVE const char* pageCode(void) {
    static std::string code;
    code = systemView().code;
    return code.c_str();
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
    inputSetNotice(notice);
    show();
    pageWake();
}

} // extern "C"
