#!/usr/bin/env bash
# Prints the window host's idle CPU use and wake-ups in the menu, measured over 10 s under Xvfb,
# its wake-ups hidden over 10 s more, and the frames its recording counts:  tests/window/window_bench.sh build/pocketbf
# CPU: the process's user and system ticks from /proc/PID/stat. Wake-ups: the context switches of
# all its threads from /proc/PID/task/*/status. An idle window waits for an event and wakes only
# when SDL looks for a new gamepad, every three seconds; hidden, not even then. Its recording still
# counts the frames slept through, 60 a second.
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
switches() { cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
t0=$(ticks)
c0=$(switches)
w0=$(date +%s.%N)
sleep 10
t1=$(ticks)
c1=$(switches)
w1=$(date +%s.%N)
# Hidden (unmapped: no window manager here to minimise it), the program suspended.
xdotool search --onlyvisible --name '^pocketbf$' windowunmap
sleep 1
h0=$(switches)
hw0=$(date +%s.%N)
sleep 10
h1=$(switches)
hw1=$(date +%s.%N)
kill -TERM "$pid"
wait "$pid" || [[ $? -eq 143 ]] # SIGTERM's status
end=$(date +%s.%N)

frames=$(awk '!/^#/ && $1 != "close" { n += ($2 ~ /^\*/) ? substr($2, 2) : 1 } END { print n }' \
  session.script)
awk -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" -v w0="$w0" -v w1="$w1" -v f="$frames" \
  -v c0="$c0" -v c1="$c1" -v s="$launch" -v e="$end" -v h0="$h0" -v h1="$h1" -v hw0="$hw0" \
  -v hw1="$hw1" 'BEGIN {
    printf "idle CPU in the menu: %.2f%% of one core (%d ticks of 1/%d s in %.1f s)\n",
           100 * (t1 - t0) / hz / (w1 - w0), t1 - t0, hz, w1 - w0
    printf "idle wake-ups in the menu: %d in %.1f s (%.2f a second, every thread)\n",
           c1 - c0, w1 - w0, (c1 - c0) / (w1 - w0)
    printf "hidden wake-ups: %d in %.1f s (%.2f a second, every thread)\n",
           h1 - h0, hw1 - hw0, (h1 - h0) / (hw1 - hw0)
    printf "frames recorded: %d in %.2f s from launch to exit (%.2f a second, start-up included)\n",
           f, e - s, f / (e - s) }'
