#!/usr/bin/env bash
# Every screen test's script replayed with --png: each PNG shows exactly its dump's cells.
set -euo pipefail
pocketbf=$1
png_check=$2
screens=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "$screens"/*.script; do
  name=$(basename "$script" .script)
  args=()
  first=$(head -n 1 "$script")
  if [[ $first == '#!'* ]]; then read -r -a args <<<"${first#\#!}"; fi
  "$pocketbf" --script "$script" --dump-exit --png "$work/$name" "${args[@]}" >"$work/$name.dumps"
  count=0
  for label in $(sed -n 's/^=== \(.*\) top$/\1/p' "$work/$name.dumps" | tr ' ' '-'); do
    "$png_check" "$work/$name.dumps" "${label/-/ }" "$work/$name/$label.png"
    count=$((count + 1))
  done
  [[ $count -gt 0 && $(ls "$work/$name" | wc -l) -le $count ]] || { echo "$name: $count dumps, PNGs: $(ls "$work/$name")"; exit 1; }
done

# A PNG folder that cannot be written is one line on standard error and status 2, before any run.
status=0
"$pocketbf" --script "$screens/menu-first-page.script" --png /dev/null >"$work/out" 2>"$work/err" || status=$?
[[ $status -eq 2 && $(wc -l <"$work/err") -eq 1 && ! -s "$work/out" ]] || { echo "bad --png folder: status $status"; cat "$work/err"; exit 1; }
grep -q "^pocketbf: cannot write PNGs to '/dev/null'" "$work/err"
