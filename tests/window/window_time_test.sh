#!/usr/bin/env bash
# The window's control of time during a run, under Xvfb, read from outside: F5 pauses a run that
# never ends, F6 lets one command go, F7 lets it go until its output shows, F5 goes on, F8 slows
# it to 1,000 commands a frame; and an idle window does not wake each frame. What the window shows
# is read back from its screenshots (F12).
#   window_time_test.sh POCKETBF PNG_TEXT TEST_KEEPER
set -euo pipefail
pocketbf=$(realpath "$1")
png_text=$(realpath "$2")
keeper=$(realpath "$3")
fail() {
  echo "FAIL: $*"
  show_printed "${err:-}"
  exit 1
}
source "$(dirname "$0")/window_lib.sh"
x_server -screen 0 1280x1024x24

# The number of commands on the status line of the last screenshot ("running · 1,234 commands").
commands() { status_line | sed -n 's/.*\(running\|paused\) · \([0-9,]*\) commands\{0,1\} .*/\2/p' | tr -d ,; }
# A count as the status line writes it: 1234567 as 1,234,567.
counted() { sed ':a; s/\B[0-9]\{3\}\>/,&/; ta' <<<"$1"; }

err=time.err
rec=$PWD/time.script
"$pocketbf" --window --no-autosave --layout side --scale 1 --record "$rec" 2>"$err" &
pid=$!
"$keeper" --kill "$pid" $$
win=$(window_of "$pid") || fail "no window"
until_shown '> Edit Code'

# Idle in the menu, the window sleeps until an event comes: a few wake-ups in two seconds, where
# waking each frame would be 120.
before=$(voluntary_switches "$pid")
sleep 2
woke=$(($(voluntary_switches "$pid") - before))
echo "idle in the menu: $woke wake-ups in 2 s"
((woke <= 30)) || fail "idle: the window woke $woke times in 2 s"

# The split editor, a program that prints 1 for ever (three commands a round: [ ; ]), run.
xdotool key --window "$win" Return
until_shown 'Brainf*ck Editor :'
xdotool type --window "$win" --delay 20 '+[;]'
until_shown '4/999'
xdotool key --window "$win" w
until_title 'pocketbf — running, Esc stops'

# F5 holds the run at its next poll: the count stands still, and the keys for going on are named.
xdotool key --window "$win" F5
until_shown 'paused · ' 'F5 goes on, F6 steps'
held=$(commands)
[[ -n $held ]] || fail "F5: no count on the status line: $(status_line)"
until_shown "paused · $(counted "$held") command"
# F6: exactly one command more; Shift+F6 one back, and F6 that one again.
xdotool key --window "$win" F6
until_shown "paused · $(counted $((held + 1))) commands"
xdotool key --window "$win" shift+F6
until_shown "paused · $(counted "$held") command"
xdotool key --window "$win" F6
until_shown "paused · $(counted $((held + 1))) commands"
# F7: a command at a time until the top screen changes, which the next ";" does (at most three
# commands on), and paused again there.
top=$(head -n 30 <<<"$shown" | cut -c 1-50)
xdotool key --window "$win" F7
end=$(($(now_ms) + 10000))
while :; do
  until_shown 'paused · ' 'F5 goes on, F6 steps'
  after=$(commands)
  ((after > held + 1)) && break
  (($(now_ms) < end)) || fail "F7: the run did not go on from $((held + 1)) commands"
done
((after <= held + 4)) || fail "F7: $((after - held - 1)) commands to the output, more than a round"
[[ $(head -n 30 <<<"$shown" | cut -c 1-50) != "$top" ]] || fail "F7: the output did not change"
echo "F5 held the run at $held commands; F6 let one go, F7 $((after - held - 1)) to the output"

# F5 goes on at full speed; F8 slows the run to 1,000 commands a frame, 60 frames a second (here
# anything under 200,000 a second), where at full speed it does millions.
xdotool key --window "$win" F5
until_shown 'running · '
[[ $(status_line) != *paused* ]] || fail "F5: the run did not go on: $(status_line)"
rate() { # commands a second between two screenshots
  local c0 t0 c1 t1
  shoot && shown=$("$png_text" "$shot") && c0=$(commands) && t0=$(now_ms) && rm -f "$shot"
  sleep 1
  shoot && shown=$("$png_text" "$shot") && c1=$(commands) && t1=$(now_ms) && rm -f "$shot"
  echo $(((c1 - c0) * 1000 / (t1 - t0)))
}
full=$(rate)
xdotool key --window "$win" F8
until_shown 'running · ' '1,000 a frame'
slow=$(rate)
echo "commands a second: $full at full speed, $slow at 1,000 a frame"
((slow > 0 && slow < 200000)) || fail "F8: $slow commands a second at 1,000 a frame"
((full > 4 * slow)) || fail "F8: $slow commands a second slowed, $full at full speed"

xdotool key --window "$win" Escape
until_shown 'stopped by Esc'

# F4 goes back through the frames, one a frame while it is held (a tap: one); let go, typing goes
# on from there, and the recording, cut back, replays to the code the window shows.
xdotool key --window "$win" --delay 60 s s # B: -
until_shown '6/999'
xdotool key --window "$win" F4
until_shown '5/999'
xdotool key --window "$win" F4
until_shown '4/999'
xdotool key --window "$win" z # X: >
until_shown '5/999'
grep -qF ' +[;]>' <<<"$shown" || fail "after the rewind the code is not +[;]>: $shown"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[[ $status == 143 ]] || fail "status $status after SIGTERM"
"$pocketbf" --script "$rec" --dump-exit | grep -qF ' +[;]>  ' ||
  fail "the rewound recording does not replay to +[;]>: $(cat "$rec")"
echo "window time control tests passed"
