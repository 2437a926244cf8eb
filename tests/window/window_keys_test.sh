#!/usr/bin/env bash
# The window's keys under Xvfb, read from outside: keys are bound by place and named as the
# keyboard layout in force names them, in the legend, the status line and the title, also
# once the layout changes while the window is open (setxkbmap fr); F12 names its file on the status
# line (read from the X server, as the window's own screenshots leave that word out); Ctrl+Q
# closes the window as its close button does.
#   window_keys_test.sh POCKETBF PNG_TEXT TEST_KEEPER X_SHOT
set -euo pipefail
pocketbf=$(realpath "$1")
png_text=$(realpath "$2")
keeper=$(realpath "$3")
x_shot=$(realpath "$4")
fail() {
  echo "FAIL: $*"
  show_printed "${err:-}"
  exit 1
}
source "$(dirname "$0")/window_lib.sh"
x_server -screen 0 1280x1024x24
setxkbmap -layout us

# until_seen TEXT...: until the window, read from the X server, shows every TEXT (the legend, which
# a screenshot's F12 would close).
until_seen() {
  seen() {
    "$x_shot" "$win" seen.png || return 1
    seen_text=$("$png_text" seen.png 1)
    local text
    for text in "$@"; do grep -qF -- "$text" <<<"$seen_text" || return 1; done
  }
  until_ok 10 seen "$@" || fail "the window never showed all of $*; it shows:"$'\n'"$seen_text"
}

# stop on US Q's place, the legend on US ;'s place.
mkdir -p "$XDG_CONFIG_HOME/pocketbf"
# A bad line among them is named, in the window and on standard error, and left out; the others
# count, and the file is written at the end with the line made a comment.
ini=$XDG_CONFIG_HOME/pocketbf/pocketbf.ini
printf '[keys]\nL = Backspace\nstop = Q\nR = Nokey\nkeys = Semicolon\n' >"$ini"

err=keys.err
"$pocketbf" --window --no-autosave --layout stacked --scale 1 2>"$err" &
pid=$!
"$keeper" --kill "$pid" $$
win=$(window_of "$pid") || fail "no window"
until_shown '> Edit Code' 'settings' 'left out' # shortened in its middle at the stacked width
grep -qF "pocketbf: $ini line 4: R: unknown key 'Nokey'; the line is left out" "$err" ||
  fail "the bad line is not on standard error"

# On a French keyboard the key in US A's place is labelled q, Z's w, Q's a, W's z and ;'s m.
xdotool key --window "$win" Return # the first press ends the notice
until_shown 'Brainf*ck Editor :' 'Semicolon keys'
setxkbmap -layout fr
until_shown 'M keys'
xdotool key --window "$win" m # in US ;'s place: the legend
until_seen 'Q S W X       A B X Y: store + - > <' 'A = q, B = s, X = w, Y = x,' \
  'A             stop a run, or a paste' 'Ctrl+A        quit'
xdotool key --window "$win" Escape # closes the legend
xdotool key --window "$win" --delay 60 q f h # +[]
until_shown '3/999'
xdotool key --window "$win" z # in US W's place: R (its bad line left out), the run
until_title 'pocketbf — running, A stops'
xdotool key --window "$win" a # in US Q's place: stop
until_shown 'stopped by A'

# --keys names the places as the settings file does, whatever the layout, and opens nothing of the
# window's even with a display there.
LD_DEBUG=libs "$pocketbf" --keys >keys.txt 2>keys.libs
grep -qx 'A = A' keys.txt || fail "--keys: $(head -n 5 keys.txt)"
grep -qx 'stop = Q' keys.txt || fail "--keys: $(grep stop keys.txt)"
grep -qx 'L = Backspace' keys.txt || fail "--keys: $(grep '^L ' keys.txt)"
! grep -E 'calling init: .*(SDL|X11|pocketbf-window)' keys.libs || fail "--keys loads the window's libraries"

# F12: the status line names the screenshot's file (its middle left out at the stacked width).
shoot
until_seen "screenshot" "${shot: -10}"

# Ctrl+Q closes the window, as the close button: by place, Ctrl and the key labelled a here.
xdotool key --window "$win" ctrl+q # the key labelled q: in US A's place, no command
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "Ctrl with the key labelled q closed the window"
xdotool key --window "$win" ctrl+a 2>/dev/null || true # the window may go before the key is up
status=0
wait "$pid" || status=$?
[[ $status -eq 0 ]] || fail "Ctrl+Q: status $status"
grep -qxF "# not read (R: unknown key 'Nokey'): R = Nokey" "$ini" || fail "kept: $(cat "$ini")"
grep -qx 'stop = Q' "$ini" || fail "kept: $(cat "$ini")"
