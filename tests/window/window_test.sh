#!/usr/bin/env bash
# The window host in a real X window under Xvfb, driven with xdotool: a session's screenshot
# against the renderer's picture of the same session's replayed dump (with the status line and
# the inspector), fast typing, pastes in the menu and in an editor, Escape during a run,
# suspending while the window is hidden, layouts and errors. How the window closes is
# window_close_test.sh's. Each step waits for what the window shows (read from its screenshots),
# its title or its size, not for a fixed time.
#   window_test.sh POCKETBF PNG_CHECK X_CLOSE PNG_TEXT TEST_KEEPER
set -euo pipefail
pocketbf=$(realpath "$1")
png_check=$(realpath "$2")
x_close=$(realpath "$3")
png_text=$(realpath "$4")
keeper=$(realpath "$5")
fail() {
  echo "FAIL: $*"
  show_printed *.err
  exit 1
}
source "$(dirname "$0")/window_lib.sh"

x_server -screen 0 1600x1200x24
frozen=
tmux=(tmux -L "pocketbf-window-test-$$")
keep_tmux "${tmux[@]}"
# Every step of the clean-up runs, whatever the one before it found (the keeper does it too, should
# the test be killed).
trap '"${tmux[@]}" kill-server 2>/dev/null || true
  [[ -z $frozen ]] || { kill -CONT $frozen; kill $frozen; } 2>/dev/null || true
  kill $xvfb 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"' EXIT

# start NAME ARGS...: pocketbf --window recording to NAME.script, with no kept settings, once it
# shows the menu; sets pid, win and err.
start() {
  local name=$1
  shift
  rm -rf "$XDG_CONFIG_HOME"
  err=$name.err
  "$pocketbf" --window --record "$name.script" "$@" 2>"$err" &
  pid=$!
  "$keeper" --kill "$pid" $$
  win=$(window_of "$pid") || fail "$name: no window"
  until_shown '> Edit Code'
  rm -f "$shot"
}

# finish NAME [STATUS]: waits for pocketbf to end, which must be with STATUS (0 by default).
finish() {
  local status=0
  wait "$pid" || status=$?
  [[ $status -eq ${2:-0} ]] || fail "$1: status $status"
}
# terminate NAME: closes pocketbf with SIGTERM, which ends it with 143.
terminate() {
  kill -TERM "$pid"
  finish "$1" 143
}

keys() { xdotool key --window "$win" --delay 60 "$@"; }
typed() { xdotool type --window "$win" --delay 60 "$1"; }
fast() { xdotool type --window "$win" --delay 2 "$1"; } # and the next key at once
frames() { awk '!/^#/ && $1 != "close" { n += ($2 ~ /^\*/) ? substr($2, 2) : 1 } END { print n }' "$1"; }

# A session: the split editor, a program typed quickly as text and run with R at once (R waits
# for the typed commands); the window resized to a size that fits scale 2, then a screenshot;
# closed with the close button.
start session --scale 1
keys Return
until_shown 'Brainf*ck Editor :'
fast '+++[;-]'
keys w
xdotool windowsize "$win" 1000 1000
until_shown --size 800x976 'ended after 15 commands'
"$x_close" "$win"
finish session
"$pocketbf" --script session.script --dump-exit >session.dumps
grep -q '^ +++\[;-\] *$' session.dumps || fail "session: the program is not on the screen"
grep -q '^ 321 *$' session.dumps || fail "session: the run's output is not on the screen"
echo 'ended after 15 commands · 7/999 · F1 keys' >session.text
"$png_check" session.dumps exit "$shot" 2 session.text || fail "session: screenshot and dump differ"
rm -f "$shot"

# The inspector (F2) beside the screens, after a run that ended early at a "]" with the stack
# empty and kept its tape: the window grows by the panel; the marker moved to the third command
# with a breakpoint there, and the pointer's cell watched (chords that hold no button: the
# recording replays to the same screens). Its screenshot against the renderer with the panel's
# rows, once the notices of those keys are gone.
start inspector --scale 1
keys Return
until_shown 'Brainf*ck Editor :'
fast '+>++;]'
keys w F2
until_shown --size 704x488 'ended early after 6 commands' 'code 6/999'
keys ctrl+Right ctrl+Right ctrl+Right ctrl+Left ctrl+b ctrl+e
until_shown 'breakpoints 2' 'watch cell 1: changes' \
  'ended early after 6 commands: "]" with the loop stack empty'
got=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[[ $got == 704x488 ]] || fail "inspector: window $got, expected 704x488"
"$x_close" "$win"
finish inspector
"$pocketbf" --script inspector.script --dump-exit >inspector.dumps
{
  echo 'ended early after 6 commands: "]" with the loop stack empty · 6/999 · F1 keys'
  printf '%s\n' 'pointer 1' 'depth -2 (below empty)' 'mark 2 + (breakpoint)' 'breakpoints 2' \
    'watch cell 1: changes' 'tape' ' cell value        cell value'
  for i in $(seq 0 7); do
    mark=' '; value=0; [[ $i == 1 ]] && { mark='>'; value=2; }; [[ $i == 0 ]] && value=1
    printf '%s%4d %-11d  %4d %-11d\n' "$mark" "$i" "$value" $((i + 8)) 0
  done
  printf '%s\n' 'stack (empty)' 'code 6/999' '+>++;]' '  |'
} >inspector.text
"$png_check" inspector.dumps exit "$shot" 1 inspector.text ||
  fail "inspector: screenshot and dump differ: $(cat inspector.text)"
rm -f "$shot"

# A paste types only in an editor: the top screen's text copied (Ctrl+Shift+C) and pasted in the
# menu types nothing there; pasted in the editor, its commands are typed.
start paste
keys Return
typed '+++'
until_shown '3/999'
keys ctrl+shift+c m
until_shown '> Edit Code'
keys ctrl+v
until_shown 'a paste types only in an editor'
keys Return ctrl+v
until_shown ' ++++++-'
pasted() { until_shown 'F1 keys' && [[ $(status_line) != *pasting* ]]; }
until_ok 10 pasted || fail "paste: the paste did not end: $(status_line)"
terminate paste
pressed=$(awk '!/^#/ && $1 != "-" && $1 != "close" { print $1 }' paste.script | head -n 6 | xargs)
[[ $pressed == "START A A A START START" ]] || fail "paste: the paste in the menu pressed: $pressed"
"$pocketbf" --script paste.script --dump-exit >paste.dumps
grep -q '^ ++++++-' paste.dumps || fail "paste: the pasted commands are not in the editor"

# --code FILE: the first editor that opens gets the file's commands, as a paste; R runs them.
printf '+++[;-] counts down\n' >program.bf
start code --code program.bf
keys Return
until_shown '7/999'
keys w
until_shown 'ended after 15 commands'
terminate code
"$pocketbf" --script code.script --dump-exit >code.dumps
grep -q '^ 321 *$' code.dumps || fail "--code: the program did not run: $(cat code.dumps)"

# Escape stops a run, which ends early; the program goes on: Start leads back to the menu.
start escape --scale 1
keys Return
typed '+[]'
until_shown '3/999'
keys w
until_title 'pocketbf — running, Esc stops'
keys Escape
until_shown 'stopped by Esc'
keys m
until_shown '> Edit Code'
# The menu as it shows after leaving the editor (which leaves the editor's window to the menu).
printf 'START\n- *3\ntype +[]\nSTART\n-\ndump\n' | "$pocketbf" --script - >menu.dumps
"$png_check" menu.dumps "frame 11" "$shot" 1 - || fail "escape: the menu is not back"
rm -f pocketbf-*.png
terminate escape
grep -q 'stopped a run with Escape' escape.script || fail "escape: no note of the stopped run"
grep -q '^stop [0-9]' escape.script || fail "escape: no stop line after the stopped run"

# A hidden window suspends the program: no frames pass until it shows again, and it does not wake
# (not even for SDL's look for new gamepads every three seconds) until the event that shows it.
begin=$(date +%s.%N)
start hidden
xdotool windowunmap "$win"
until_title 'pocketbf — suspended while hidden'
sleep 0.2 # the events of the unmap taken
before=$(voluntary_switches "$pid")
sleep 4 # the time measured
woke=$(($(voluntary_switches "$pid") - before))
echo "hidden: $woke wake-ups in 4 s"
((woke == 0)) || fail "hidden: the window woke $woke times in 4 s"
xdotool windowmap "$win"
until_title 'pocketbf'
terminate hidden
end=$(date +%s.%N)
count=$(frames hidden.script)
awk -v n="$count" -v b="$begin" -v e="$end" 'BEGIN { exit !(n < 60 * (e - b - 1.5)) }' ||
  fail "hidden: $count frames in $(awk -v b="$begin" -v e="$end" 'BEGIN { print e - b }') s, 4 s hidden"

# Layouts: the window's size is the layout's canvas, with the status line's row, times the scale.
for case in "stacked 1 400x488" "side 1 720x248" "single 1 400x248" "stacked 2 800x976"; do
  read -r layout scale size <<<"$case"
  start layout --layout "$layout" --scale "$scale"
  got=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
  terminate layout
  [[ $got == "$size" ]] || fail "--layout $layout --scale $scale: window $got, expected $size"
done

# Keys that change the window's size (on this 1600 by 1200 display): the scale is the user's, and
# only the room on the display lowers it; out of fullscreen, the window of the layout and panel
# in force; what is kept is the scale chosen and the picture's size without the panel.
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
geometry_is() { [[ $(geometry) == "$1" ]]; }
for case in "side 2 F2 1024x248" "side 2 F2,F2 1440x496" "stacked 2 F11,F9,F11 1440x496" \
  "stacked 2 F2,F11,F11 1408x976" "stacked 1 ctrl+equal,F2 1408x976"; do
  read -r layout scale keys size <<<"$case"
  start sizes --layout "$layout" --scale "$scale"
  for key in ${keys//,/ }; do
    xdotool key --window "$win" "$key"
    sleep 0.3 # fullscreen on and off take the window manager's time
  done
  until_ok 5 geometry_is "$size" || fail "--layout $layout, $keys: window $(geometry), expected $size"
  "$x_close" "$win"
  finish sizes
done
kept=$(grep -E '^(scale|width|height) ' "$XDG_CONFIG_HOME/pocketbf/pocketbf.ini" | xargs)
[[ $kept == "scale = 2 width = 800 height = 976" ]] ||
  fail "sizes: kept '$kept' for the stacked layout at scale 2 with the panel open"

# Errors: one line, status 2, before any window opens, within two seconds.
check_error() {
  local expected=$1
  shift
  local status=0 begin end
  begin=$(date +%s%N)
  "$@" >out 2>err || status=$?
  end=$(date +%s%N)
  [[ $status -eq 2 && $(wc -l <err) -eq 1 && ! -s out ]] || fail "$*: status $status: $(cat err)"
  grep -q "^pocketbf: $expected" err || fail "$*: $(cat err)"
  ((end - begin < 2000000000)) || fail "$*: $(((end - begin) / 1000000)) ms"
}
check_error "no window: no display (DISPLAY and WAYLAND_DISPLAY are not set)" \
  env -u DISPLAY "$pocketbf" --window
check_error "no window: cannot open the display ':987' (DISPLAY); use --terminal" \
  env DISPLAY=:987 "$pocketbf" --window
check_error "no window: cannot open the video driver 'nodriver' (SDL_VIDEODRIVER)" \
  env SDL_VIDEODRIVER=nodriver "$pocketbf" --window
check_error "cannot write '/dev/null/x'" "$pocketbf" --window --record /dev/null/x

# A display that takes the connection and never answers (its server stopped).
Xvfb -displayfd 4 -nolisten tcp 4>frozen-display 2>/dev/null &
frozen=$!
"$keeper" --kill "$frozen" $$
until_ok 10 test -s frozen-display || fail "the second Xvfb did not start"
kill -STOP $frozen
check_error "no window: the display ':$(cat frozen-display)' (DISPLAY) does not answer" \
  env DISPLAY=":$(cat frozen-display)" "$pocketbf" --window

# With no display that answers, plain pocketbf is the terminal host within two seconds, and
# nothing of SDL's is printed.
for display in :987 ":$(cat frozen-display)"; do
  begin=$(date +%s%N)
  "${tmux[@]}" new-session -d -x 100 -y 70 "env DISPLAY=$display '$pocketbf'"
  shown=
  while (($(date +%s%N) - begin < 2000000000)); do
    "${tmux[@]}" capture-pane -p >pane 2>/dev/null || break
    grep -q 'Brainf\*ck Interpreter' pane && { shown=yes; break; }
    sleep 0.05
  done
  [[ $shown == yes ]] || fail "DISPLAY=$display: no terminal within 2 s: $(cat pane)"
  ! grep -qi 'xdg_runtime_dir\|error\|warning' pane || fail "DISPLAY=$display: $(cat pane)"
  "${tmux[@]}" kill-server
done
echo "window tests passed"
