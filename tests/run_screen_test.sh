#!/usr/bin/env bash
# Replays NAME.script headless and compares what it prints with NAME.dumps, byte for byte; with
# --update, writes what it prints to NAME.dumps instead (scripts/update-screens).
# Extra options for the run, if any, stand on the script's first line: "#! --step-limit 5".
set -euo pipefail
pocketbf=$1
script=$2
mode=${3:-compare}
expected=${script%.script}.dumps
args=()
first=$(head -n 1 "$script")
if [[ $first == '#!'* ]]; then read -r -a args <<<"${first#\#!}"; fi
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$pocketbf" --script "$script" --dump-exit "${args[@]}" >"$actual"
if [[ $mode == --update ]]; then
  cmp -s "$actual" "$expected" || cp "$actual" "$expected"
  exit 0
fi
if ! cmp -s "$actual" "$expected"; then
  diff -u "$expected" "$actual" | head -n 80
  exit 1
fi
