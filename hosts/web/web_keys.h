// Which button each key of the page stands for, by where it sits on the keyboard
// (KeyboardEvent.code), and which keys give the page's commands, as the key table's page keys
// say; and the gamepad's buttons by their position.
#pragma once

#include <stdint.h>

#include <string>

#include "hosts/base/key_table.h"

// The modifiers held with a key, as the page sends them.
enum : int {
    WEB_CTRL = 1,
    WEB_SHIFT = 2,
    WEB_ALT = 4,
    WEB_META = 8,
    WEB_ALT_GRAPH = 16,
};

struct WebKey {
    uint32_t id;         // the key's own number for its release; 0 for a key that holds no button
    uint32_t buttons;    // KEY_ bits; 0 for none
    HostCommand command; // those the page does itself (the legend, fullscreen, a screenshot,
                         // the copy) are handed back to it; the rest are the host's
};

// A key of KeyboardEvent.code ("KeyA", "Escape", "ArrowUp") with the modifiers held: the buttons
// it holds (with no modifier but Shift) and the command it gives (Shift is ignored unless the
// command asks for it).
WebKey webKeyOf(const char* code, int mods);

// What the page takes from the key table, as JSON: the commands' numbers by name ("commands":
// {"stop": 1, ...}), each command's keys as the page names them ("keys": {"stop": "Esc", ...}),
// the legend's rows ("legend": [["A S Z X", "A B X Y: store + - > <"], ...]) and the help text's
// buttons on this keyboard ("buttons": "A = a, B = s, ...").
std::string webKeysJson(void);

// A standard gamepad's buttons (bit K: button K held) and its left stick (-1 to 1, y grows
// downwards) as buttons: by position, right A, bottom B, top X, left Y; the shoulders L and R,
// Start, Back as Select, the d-pad; the stick past half its travel as the circle pad.
uint32_t webPadButtons(uint32_t pressed, double x, double y);
