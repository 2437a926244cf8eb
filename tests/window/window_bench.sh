#!/usr/bin/env bash
# Prints the window host's idle CPU use in the menu and its frame rate, measured over 10 s
# under Xvfb, then counts frames for 10 s more:  tests/window/window_bench.sh build/pocketbf
# CPU: the process's user and system ticks from /proc/PID/stat. Frames: the pacer's sleeps,
# counted with strace where it is installed, and the frames of the session's recording.
set -euo pipefail
pocketbf=$(realpath "$1")
work=$(mktemp -d)
cd "$work"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
while [[ ! -s display ]]; do sleep 0.1; done
export DISPLAY=:$(cat display)
export XDG_CONFIG_HOME=$work/config # no kept settings of the user's

launch=$(date +%s.%N)
"$pocketbf" --window --no-autosave --record session.script &
pid=$!
xdotool search --sync --onlyvisible --name '^pocketbf$' >/dev/null
sleep 2
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
t0=$(ticks)
w0=$(date +%s.%N)
sleep 10
t1=$(ticks)
w1=$(date +%s.%N)
# Then 10 s more with strace counting the frame waits (tracing costs CPU of its own).
if command -v strace >/dev/null; then
  s0=$(date +%s.%N)
  timeout -s INT 10 strace -c -e trace=clock_nanosleep -p "$pid" 2>strace.txt || true
  s1=$(date +%s.%N)
fi
kill -TERM "$pid"
wait "$pid"
end=$(date +%s.%N)

frames=$(awk '!/^#/ && $1 != "close" { n += ($2 ~ /^\*/) ? substr($2, 2) : 1 } END { print n }' \
  session.script)
awk -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" -v w0="$w0" -v w1="$w1" -v f="$frames" \
  -v s="$launch" -v e="$end" 'BEGIN {
    printf "idle CPU in the menu: %.2f%% of one core (%d ticks of 1/%d s in %.1f s)\n",
           100 * (t1 - t0) / hz / (w1 - w0), t1 - t0, hz, w1 - w0
    printf "frames recorded: %d in %.2f s from launch to exit (%.2f a second, start-up included)\n",
           f, e - s, f / (e - s) }'
if [[ -s strace.txt ]]; then
  sleeps=$(awk '$NF == "clock_nanosleep" { print $4 }' strace.txt)
  awk -v n="$sleeps" -v w0="$s0" -v w1="$s1" \
    'BEGIN { printf "frame waits: %d in %.1f s: %.2f frames a second\n", n, w1 - w0, n / (w1 - w0) }'
fi
