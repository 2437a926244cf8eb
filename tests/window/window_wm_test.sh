#!/usr/bin/env bash
# The window host under a window manager (openbox on Xvfb, 1600x1200), as a user has it: the
# window fitted to the display with its frame, a run suspended while minimised (CPU measured), the
# title, and the settings file written, read back, and a bad line reported. Each step waits for
# what the window shows (read from its screenshots), its title, its place or the file.
#   window_wm_test.sh POCKETBF PNG_TEXT TEST_KEEPER
set -euo pipefail
pocketbf=$(realpath "$1")
png_text=$(realpath "$2")
keeper=$(realpath "$3")
fail() {
  echo "FAIL: $*"
  show_printed *.err
  [[ -f $ini ]] && { echo "--- $ini"; cat "$ini"; }
  exit 1
}
source "$(dirname "$0")/window_lib.sh"
ini=$XDG_CONFIG_HOME/pocketbf/pocketbf.ini

x_server -screen 0 1600x1200x24
wm=
trap '[[ -z $wm ]] || kill $wm 2>/dev/null || true
  kill $xvfb 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"' EXIT
openbox --sm-disable >openbox.log 2>&1 &
wm=$!
"$keeper" --kill "$wm" $$
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }
until_ok 10 wm_running || fail "openbox did not start"
sleep 1 # openbox takes the first windows once it has started

# start NAME ARGS...: pocketbf --window recording to NAME.script, once it shows the menu; sets
# pid, win and err.
start() {
  local name=$1
  shift
  err=$name.err
  "$pocketbf" --window --record "$name.script" "$@" 2>"$err" &
  pid=$!
  "$keeper" --kill "$pid" $$
  win=$(window_of "$pid") || fail "$name: no window"
  until_shown '> Edit Code'
  rm -f "$shot"
}
# finish NAME: closes pocketbf with SIGTERM, which ends it with 143.
finish() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  [[ $status -eq 143 ]] || fail "$1: status $status"
}
keys() { xdotool key --window "$win" --delay 80 "$@"; }
# The window inside its frame: X Y WIDTH HEIGHT, then the frame's LEFT RIGHT TOP BOTTOM.
geometry() {
  local info extents
  info=$(xwininfo -id "$win")
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$(awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }' <<<"$info") $extents"
}
# on_display: the window and its frame lie wholly on the 1600x1200 display.
on_display() {
  read -r x y w h left right top bottom <<<"$(geometry)"
  ((x - left >= 0 && y - top >= 0 && x + w + right <= 1600 && y + h + bottom <= 1200))
}
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)

# A scale too large for the display: a one-line notice, the largest scale that fits, and the
# window with its title bar wholly on the display.
start large --scale 3
size=$(geometry | awk '{ print $3 "x" $4 }')
[[ $size == 800x976 ]] || fail "--scale 3: window $size, expected 800x976"
on_display || fail "--scale 3: the window is not wholly on the display: $(geometry)"
[[ $(printed large.err) == "pocketbf: scale 3 does not fit the display: the window opens at scale 2" ]] ||
  fail "--scale 3: notice '$(printed large.err)'"
# The window's icon: the program's own, 64 pixels square, its corners clear.
icon=$(xprop -id "$win" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/.*= //')
[[ $icon == "64, 64, 0, "* ]] || fail "icon: $(head -c 80 <<<"$icon")"
opaque=$(tr ',' '\n' <<<"$icon" | awk 'NR > 2 && $1 >= 4278190080 { n++ } END { print n + 0 }')
((opaque > 64 * 64 / 2)) || fail "icon: $opaque opaque pixels"
finish large
rm -rf "$XDG_CONFIG_HOME"

# A run that never ends, minimised: it pauses (CPU near zero) and goes on when restored.
start minimised
keys Return
xdotool type --window "$win" --delay 80 '+[]'
until_shown '3/999'
keys w
until_title "pocketbf — running, Esc stops"
t0=$(ticks); sleep 2; t1=$(ticks)
running=$((t1 - t0))
xdotool windowminimize "$win"
until_title "pocketbf — suspended while hidden"
t0=$(ticks); w0=$(date +%s.%N); sleep 5; t1=$(ticks); w1=$(date +%s.%N)
hidden=$((t1 - t0))
xdotool windowactivate "$win"
until_title "pocketbf — running, Esc stops"
t0=$(ticks); sleep 2; t1=$(ticks)
restored=$((t1 - t0))
awk -v r="$running" -v m="$hidden" -v b="$restored" -v hz="$hz" -v w0="$w0" -v w1="$w1" 'BEGIN {
  printf "CPU of a run of +[]: %.1f%% of a core running, %.2f%% minimised (%d ticks of 1/%d s in %.1f s), %.1f%% restored\n",
    100 * r / hz / 2, 100 * m / hz / (w1 - w0), m, hz, w1 - w0, 100 * b / hz / 2 }'
((hidden * 100 <= hz * 5)) || fail "minimised: $hidden ticks of 1/$hz s in 5 s"
((running * 2 >= hz && restored * 2 >= hz)) || fail "the run did not use the CPU: $running, $restored"
title_is "pocketbf — running, Esc stops" || fail "restored: title '$(title)'"
keys Escape
until_title "pocketbf"
finish minimised
grep -q 'stopped a run with Escape' minimised.script || fail "minimised: the run was not stopped"

# Settings: what the user changes is written once it settles and read back at the next start.
rm -rf "$XDG_CONFIG_HOME"
start settings
keys F9 ctrl+minus
xdotool windowmove "$win" 300 250
# Written once the change settles: the layout, the scale and the place it was moved to.
moved() { [[ -f $ini ]] && grep -qx 'scale = 1' "$ini" && grep -q '^x = ' "$ini"; }
until_ok 10 moved || fail "settings: no file written"
grep -qx 'layout = side' "$ini" || fail "settings: no layout in the file"
grep -qx 'scale = 1' "$ini" && grep -qx 'width = 720' "$ini" && grep -qx 'height = 248' "$ini" ||
  fail "settings: no scale and size in the file"
read -r x y _ <<<"$(geometry)"
finish settings
grep -qx "x = $x" "$ini" && grep -qx "y = $y" "$ini" || fail "settings: the place $x,$y is not kept"
start again
[[ $(geometry | awk '{ print $1, $2, $3 "x" $4 }') == "$x $y 720x248" ]] ||
  fail "settings: the window opens at $(geometry), not as kept ($x $y 720x248)"
finish again
# The command line wins over the file, and a one-off option is not written.
kept=$(cat "$ini")
start options --layout stacked --scale 1
size=$(geometry | awk '{ print $3 "x" $4 }')
[[ $size == 400x488 ]] || fail "options: window $size"
finish options
[[ $(cat "$ini") == "$kept" ]] || fail "options: the file changed"
# Fullscreen is kept too.
start fullscreen
keys F11
until_ok 10 grep -qx 'fullscreen = yes' "$ini" || fail "fullscreen: not written"
finish fullscreen
grep -qx 'fullscreen = yes' "$ini" || fail "fullscreen: not kept"
start fullscreen-again
size=$(geometry | awk '{ print $3 "x" $4 }')
[[ $size == 1600x1200 ]] || fail "fullscreen: opens at $size"
keys F11
until_ok 10 eval '! grep -qx "fullscreen = yes" "$ini"' || fail "fullscreen: not written as left"
finish fullscreen-again

# A bad line: one line on standard error naming it, left out, the other lines kept; the file is
# written with the user's change and the line made a comment.
printf '[window]\nlayout = side\nscale = 99\n' >"$ini"
start bad
said="pocketbf: $ini line 3: bad scale '99'; the line is left out"
[[ $(printed bad.err) == "$said" ]] || fail "bad: '$(printed bad.err)'"
size=$(geometry | awk '{ print $3 "x" $4 }')
[[ $size == 1440x496 ]] || fail "bad: window $size, not the side layout's 1440x496"
keys F9
finish bad
[[ $(cat "$ini") == $'[window]\nlayout = single\nwidth = 800\nheight = 496\n# not read (bad scale \'99\'): scale = 99' ]] ||
  fail "bad: the file is $(cat "$ini")"
# --keys reports it the same way and prints the keys.
printf '[window]\nlayout = side\nscale = 99\n' >"$ini"
"$pocketbf" --keys >keys.txt 2>keys.err || fail "--keys: status $?"
[[ $(cat keys.err) == "$said" ]] && grep -qx 'A = A' keys.txt || fail "--keys: $(cat keys.err)"

# A key moved in the file: --keys prints it, and the window takes it.
printf '[keys]\nA = J\nlayout = F10\n' >"$ini"
"$pocketbf" --keys >keys.txt
grep -qx 'A = J' keys.txt && grep -qx 'layout = F10' keys.txt && grep -qx 'B = S' keys.txt ||
  fail "--keys: $(cat keys.txt)"
start moved
keys Return j a F10
size_is() { [[ $(geometry | awk '{ print $3 "x" $4 }') == "$1" ]]; }
until_ok 10 size_is 1440x496 || true # checked below
size=$(geometry | awk '{ print $3 "x" $4 }')
finish moved
[[ $(grep -cE '^A( \*[0-9]+)?$' moved.script) -eq 1 ]] || fail "moved: J is not A (or A still is)"
[[ $size == 1440x496 ]] || fail "moved: F10 did not change the layout ($size)"
echo "window manager tests passed"
