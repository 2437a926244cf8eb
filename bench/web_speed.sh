#!/usr/bin/env bash
# The wasm build's run speed against the native one: each program run with --run by the native
# program and by the Node build of it (pocketbf.js) as Node starts wasm (its quick compiler first,
# the optimised code once a function is hot and called again) and with the optimising compiler
# alone (--no-liftoff, as a long run on the page gets it: the page's run returns to the browser
# every 60th of a second and comes back into the optimised code). Each figure is the shortest wall
# time of RUNS runs with the start of the process (an empty program's shortest, run alongside)
# taken off: Node's own start varies by tens of milliseconds from run to run, and this machine's
# speed from minute to minute, which the shortest of runs side by side leaves out.
#   bench/web_speed.sh NATIVE_POCKETBF POCKETBF_JS RUNS PROGRAM...
set -euo pipefail
native=$1 js=$2 runs=$3
shift 3
# Node reads the certificates NODE_EXTRA_CA_CERTS names as it starts, which the program never
# uses and which takes tens of milliseconds more at each start, by a different amount each time.
node=(env -u NODE_EXTRA_CA_CERTS node --no-experimental-fetch)
wasm=("${node[@]}" "$js")
optimised=("${node[@]}" --no-liftoff "$js")

ms_of() { # command...: its wall time, in milliseconds
  local start
  start=$(date +%s%N)
  "$@" >/dev/null
  echo $((($(date +%s%N) - start) / 1000000))
}

# command...: the shortest time of RUNS runs of the command with PROGRAM less the shortest of RUNS
# runs with an empty program, each empty run just before a run of the program, so that both see
# the machine alike.
run_ms() {
  local best=999999 best_start=999999
  for ((i = 0; i < runs; i++)); do
    local t
    t=$(ms_of "$@" --run "$empty")
    ((t < best_start)) && best_start=$t
    t=$(ms_of "$@" --run "$program")
    ((t < best)) && best=$t
  done
  echo $((best - best_start))
}

ratio() { awk -v w="$1" -v n="$2" 'BEGIN { printf "%.2fx", w / (n < 1 ? 1 : n) }'; }

empty=$(mktemp --suffix=.b)
trap 'rm -f "$empty"' EXIT
printf '%-16s %9s %9s %7s %9s %7s\n' program native-ms wasm-ms ratio opt-ms ratio
for program in "$@"; do
  n=$(run_ms "$native")
  w=$(run_ms "${wasm[@]}")
  o=$(run_ms "${optimised[@]}")
  printf '%-16s %9d %9d %7s %9d %7s\n' "$(basename "$program")" "$n" "$w" "$(ratio "$w" "$n")" \
    "$o" "$(ratio "$o" "$n")"
done
