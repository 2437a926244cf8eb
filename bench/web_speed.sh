#!/usr/bin/env bash
# The wasm build's run speed against the native one: each program run with --run by both, RUNS
# times, the median wall time of each with the time of an empty program (the start of the process,
# Node's above all) taken off, and their ratio.
#   bench/web_speed.sh NATIVE_POCKETBF NODE_POCKETBF RUNS PROGRAM...
set -euo pipefail
native=$1 node=$2 runs=$3
shift 3

median_ms() { # command...: the median wall time of RUNS runs, in milliseconds
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start=$(date +%s%N)
    "$@" >/dev/null
    times+=($((($(date +%s%N) - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

empty=$(mktemp --suffix=.b)
trap 'rm -f "$empty"' EXIT
native_start=$(median_ms "$native" --run "$empty")
node_start=$(median_ms "$node" --run "$empty")
printf '%-16s %10s %10s %7s\n' program native-ms wasm-ms ratio
printf '%-16s %10s %10s %7s\n' "(start)" "$native_start" "$node_start" ""
for program in "$@"; do
  n=$(($(median_ms "$native" --run "$program") - native_start))
  w=$(($(median_ms "$node" --run "$program") - node_start))
  ((n < 1)) && n=1
  printf '%-16s %10d %10d %7s\n' "$(basename "$program")" "$n" "$w" "$(awk -v w="$w" -v n="$n" 'BEGIN { printf "%.2fx", w / n }')"
done
