#!/usr/bin/env bash
# How the window closes, each case under an X server of its own (Xvfb): the close button, SIGINT,
# SIGTERM and SIGHUP in the menu, in an editor, hidden and during a run that never ends; the
# window destroyed by another client, shown or hidden; the X server killed; SIGTERM while the X
# server is frozen. Each case: the status, what is printed, how long the close took, and the
# recording finished (`close`, after a closed run's note and `stop N`, which stops the replay's
# run where the session's stopped); a recording that fails ends with 1 whatever closed it.
#   window_close_test.sh POCKETBF X_CLOSE PNG_TEXT TEST_KEEPER
set -euo pipefail
pocketbf=$(realpath "$1")
x_close=$(realpath "$2")
png_text=$(realpath "$3")
keeper=$(realpath "$4")
fail() {
  echo "FAIL: $*"
  show_printed err
  [[ -s recording.script ]] && { echo "--- the recording's end"; tail -n 5 recording.script; }
  exit 1
}
source "$(dirname "$0")/window_lib.sh"
xvfb=
pid=
trap '[[ -z $pid ]] || kill -KILL $pid 2>/dev/null || true
  [[ -z $xvfb ]] || { kill -CONT $xvfb; kill $xvfb; } 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"' EXIT

keys() { xdotool key --window "$win" --delay 60 "$@"; }
typed() { xdotool type --window "$win" --delay 60 "$1"; }
ms() { now_ms; }

full="cannot write '/dev/full': No space left on device"
# where: the menu; an editor, with two commands typed; the window hidden (the program suspended);
#   a run of +[], which never ends; the menu with Run Code in Fullscreen highlighted over +[], which
#   the system runs as it closes.
# how: a signal; the close button; xdotool windowclose (the window destroyed); the X server
#   killed; the X server stopped (SIGSTOP), then SIGTERM.
# record: to a file, or to /dev/full, where every write fails.
# said: what standard error holds, a line after each "pocketbf: ", '|' between them; - nothing.
cases=(
  "menu   TERM         file 143 -"
  "editor INT          file 130 -"
  "hidden HUP          file 129 -"
  "run    HUP          file 129 -"
  "run    TERM         file 143 -"
  "run    close-button file 0   -"
  "menu-run TERM       file 143 -"
  "menu-run close-button file 0 -"
  "editor windowclose  file 129 the display went away"
  "hidden windowclose  file 129 the display went away"
  "run    windowclose  file 129 the display went away"
  "menu   kill-server  file 129 the display went away"
  "run    kill-server  file 129 the display went away"
  "menu   frozen-TERM  file 143 -"
  "run    frozen-TERM  file 143 -"
  "menu   INT          full 1   $full"
  "run    frozen-TERM  full 1   $full"
  "run    kill-server  full 1   the display went away|$full"
)
for case in "${cases[@]}"; do
  read -r where how record status said <<<"$case"
  name="$how ($where, recording to ${record/full//dev/full})"
  x_server -screen 0 1280x1024x24
  rm -f recording.script err
  err=err
  file=recording.script
  [[ $record == full ]] && file=/dev/full
  "$pocketbf" --window --record "$file" 2>err &
  pid=$!
  "$keeper" --kill "$pid" $$
  win=$(window_of "$pid") || fail "$name: no window"
  until_shown '> Edit Code'
  case $where in
  editor) keys Return && typed '++' && until_shown '2/999' ;;
  hidden) xdotool windowunmap "$win" && until_title 'pocketbf — suspended while hidden' ;;
  run)
    keys Return && typed '+[]' && until_shown '3/999' && keys w
    until_title 'pocketbf — running, Esc stops'
    kill -0 "$pid" 2>/dev/null || fail "$name: the run ended by itself"
    ;;
  menu-run)
    keys Return && typed '+[]' && until_shown '3/999'
    keys m Down Down && until_shown '> Run Code in Fullscreen'
    ;;
  esac
  rm -f pocketbf-*.png
  begin=$(ms)
  case $how in
  INT | TERM | HUP) kill -"$how" "$pid" ;;
  close-button) "$x_close" "$win" ;;
  windowclose) xdotool windowclose "$win" ;;
  kill-server) kill "$xvfb" ;;
  frozen-TERM)
    kill -STOP "$xvfb"
    sleep 0.5 # the program meets the frozen server
    begin=$(ms)
    kill -TERM "$pid"
    ;;
  esac
  while kill -0 "$pid" 2>/dev/null && (($(ms) - begin < 10000)); do sleep 0.01; done
  took=$(($(ms) - begin))
  kill -0 "$pid" 2>/dev/null && fail "$name: still running 10 s after"
  got=0
  wait "$pid" || got=$?
  pid=
  echo "$name: status $got, closed in $took ms"
  kill -CONT "$xvfb" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=

  [[ $got == "$status" ]] || fail "$name: status $got, expected $status"
  expected=
  [[ $said == - ]] || expected=$(tr '|' '\n' <<<"$said" | sed 's/^/pocketbf: /')
  [[ $(printed err) == "$expected" ]] || fail "$name: standard error is not: $expected"
  [[ $record == file ]] || continue
  [[ $(tail -n 1 recording.script) == close ]] || fail "$name: the recording does not end with close"
  if [[ $where == run || $where == menu-run ]]; then
    ending=$(tail -n 3 recording.script | sed 's/[0-9][0-9]*/N/g')
    [[ $ending == $'# frame N: the program was closed during a run\nstop N\nclose' ]] ||
      fail "$name: the closed run is not in the recording"
  fi
  if [[ $where == editor ]]; then
    grep -q '^A$' recording.script || fail "$name: the taps are not in the recording"
  fi
  timeout 20 "$pocketbf" --script recording.script --dump-exit >replay ||
    fail "$name: the replay does not end where the session closed"
  if [[ $where == menu-run ]]; then
    grep -qF 'Running Code :' replay || fail "$name: the replay does not end in the run at close"
  fi
done
echo "window closing tests passed"
