#!/usr/bin/env bash
# The wasm build's run speed against the native one: each program run with --run by the native
# program and by the Node build of it (pocketbf.js) as Node starts wasm (its quick compiler first,
# the optimised code once a function is hot and called again) and with the optimising compiler
# alone (--no-liftoff, as a long run on the page gets it: the page's run returns to the browser
# every 60th of a second and comes back into the optimised code). Each figure is the shortest wall
# time of RUNS runs with the start of the process (an empty program's shortest) taken off: Node's
# own start varies by tens of milliseconds from run to run, which the shortest leaves out.
#   bench/web_speed.sh NATIVE_POCKETBF POCKETBF_JS RUNS PROGRAM...
set -euo pipefail
native=$1 js=$2 runs=$3
shift 3
wasm=(node --no-experimental-fetch "$js")
optimised=(node --no-experimental-fetch --no-liftoff "$js")

shortest_ms() { # command...: the shortest wall time of RUNS runs, in milliseconds
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start
    start=$(date +%s%N)
    "$@" >/dev/null
    times+=($((($(date +%s%N) - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | head -1
}

ratio() { awk -v w="$1" -v n="$2" 'BEGIN { printf "%.2fx", w / (n < 1 ? 1 : n) }'; }

empty=$(mktemp --suffix=.b)
trap 'rm -f "$empty"' EXIT
start_native=$(shortest_ms "$native" --run "$empty")
start_wasm=$(shortest_ms "${wasm[@]}" --run "$empty")
start_optimised=$(shortest_ms "${optimised[@]}" --run "$empty")
printf '%-16s %9s %9s %7s %9s %7s\n' program native-ms wasm-ms ratio opt-ms ratio
printf '%-16s %9s %9s %7s %9s %7s\n' "(start)" "$start_native" "$start_wasm" "" "$start_optimised" ""
for program in "$@"; do
  n=$(($(shortest_ms "$native" --run "$program") - start_native))
  w=$(($(shortest_ms "${wasm[@]}" --run "$program") - start_wasm))
  o=$(($(shortest_ms "${optimised[@]}" --run "$program") - start_optimised))
  printf '%-16s %9d %9d %7s %9d %7s\n' "$(basename "$program")" "$n" "$w" "$(ratio "$w" "$n")" \
    "$o" "$(ratio "$o" "$n")"
done
