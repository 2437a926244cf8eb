#!/usr/bin/env bash
# The command line from outside: help and version, batch runs, and every bad input giving one line
# on standard error and status 2 with nothing started.
set -uo pipefail
pocketbf=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS STDOUT STDERR_FIRST_LINE -- ARGS...: runs pocketbf and compares.
expect() {
  local name=$1 status=$2 out=$3 err=$4
  shift 5
  local actual_out actual_err actual_status
  actual_out=$("$pocketbf" "$@" 2>"$work/err" <"${STDIN:-/dev/null}")
  actual_status=$?
  actual_err=$(head -n 1 "$work/err")
  if [[ $actual_status != "$status" || $actual_out != "$out" || $actual_err != "$err" ]]; then
    echo "FAIL $name: status $actual_status, stdout '$actual_out', stderr '$actual_err'"
    failures=$((failures + 1))
  fi
}

printf '+++++++[>++++++++++<-]>-.+.;\n' >"$work/hi.bf"
printf 'ignored words +++ and ; commas , too\n' >"$work/words.bf"
head -c 1000 /dev/zero | tr '\0' '+' >"$work/long.bf"
head -c 999 /dev/zero | tr '\0' '+' >"$work/full.bf"
printf 'A\nQ\n' >"$work/bad.script"
printf '+\0+' >"$work/binary"
printf '\xff\xfe+' >"$work/latin"
mkdir "$work/folder"
printf 'A\n' >"$work/locked"
chmod 000 "$work/locked"

expect version 0 "pocketbf 0.1.0" "" -- --version
expect run 0 "EF70" "" -- --run "$work/hi.bf"
expect run-skips-other-characters 0 "3" "" -- --run "$work/words.bf"
expect run-999-commands 0 "" "" -- --run "$work/full.bf"
expect run-step-limit 0 "" "" -- --run "$work/hi.bf" --step-limit 3
expect run-plain 0 "EF70" "" -- --run "$work/hi.bf" --executor plain
STDIN="$work/hi.bf" expect run-standard-input 0 "EF70" "" -- --run -
expect run-too-long 2 "" "pocketbf: program '$work/long.bf' holds 1000 commands; at most 999 fit" -- --run "$work/long.bf"
expect run-missing 2 "" "pocketbf: cannot read program '$work/none': No such file or directory" -- --run "$work/none"
expect run-binary 2 "" "pocketbf: cannot read program '$work/binary': not a text file" -- --run "$work/binary"
expect script-missing 2 "" "pocketbf: cannot read script '$work/none': No such file or directory" -- --script "$work/none"
expect script-folder 2 "" "pocketbf: cannot read script '$work/folder': Is a directory" -- --script "$work/folder"
expect script-not-utf8 2 "" "pocketbf: cannot read script '$work/latin': not a text file" -- --script "$work/latin"
expect script-bad-line 2 "" "pocketbf: script line 2: unknown button 'Q'" -- --script "$work/bad.script" --dump-exit
expect run-folder 2 "" "pocketbf: cannot read program '$work/folder': Is a directory" -- --run "$work/folder"
# An unreadable file: as root, read it as nobody (root reads every file).
chmod 755 "$work"
as_user=()
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  # Only where nobody can reach the program and the folder at all.
  "${as_user[@]}" test -x "$pocketbf" -a -r "$work/hi.bf" || as_user=()
fi
if [[ $(id -u) -ne 0 || ${#as_user[@]} -gt 0 ]]; then
  for option in --script --run; do
    kind=script
    [[ $option == --run ]] && kind=program
    err=$("${as_user[@]}" "$pocketbf" "$option" "$work/locked" 2>&1 >/dev/null)
    status=$?
    [[ $status == 2 && $err == "pocketbf: cannot read $kind '$work/locked': Permission denied" ]] ||
      { echo "FAIL unreadable $kind: status $status, '$err'"; failures=$((failures + 1)); }
  done
fi
expect unknown-option 2 "" "pocketbf: unknown option '--frobnicate'" -- --frobnicate
expect missing-value 2 "" "pocketbf: option '--script' needs a value" -- --script
expect bad-step-limit 2 "" "pocketbf: bad step limit 'X'" -- --script x --step-limit X
expect bad-scale 2 "" "pocketbf: bad scale 'big' (1 to 16)" -- --scale big
expect bad-layout 2 "" "pocketbf: bad layout 'round' (stacked, side or single)" -- --layout round
expect bad-executor 2 "" "pocketbf: bad executor 'quick' (plain or fast)" -- --run x --executor quick
expect resume-headless 2 "" "pocketbf: --resume goes with the window or the terminal" -- --script x --resume
expect resume-missing 2 "" "pocketbf: cannot read script '$work/none': No such file or directory" -- --terminal --resume "$work/none"
expect resume-bad-script 2 "" "pocketbf: script line 2: unknown button 'Q'" -- --terminal --resume="$work/bad.script"
HOME=/nowhere XDG_STATE_HOME=$work/state expect resume-last-session 2 "" "pocketbf: cannot read script '$work/state/pocketbf/last-session.script': No such file or directory" -- --terminal --resume
HOME= XDG_STATE_HOME= expect resume-no-home 2 "" "pocketbf: no last session to resume: HOME is not set" -- --terminal --resume
expect resume-takes-no-option-as-file 2 "" "pocketbf: unknown option '--frobnicate'" -- --resume --frobnicate
for option in --script --run --step-limit --png --record --layout --scale --executor; do
  expect "missing-value$option" 2 "" "pocketbf: option '$option' needs a value" -- "$option"
done

# The usage follows an unknown option; --help prints it on standard output.
usage=$("$pocketbf" --frobnicate 2>&1 >/dev/null | sed -n 2p)
[[ $usage == "usage: pocketbf "* ]] || { echo "FAIL usage after an unknown option"; failures=$((failures + 1)); }
"$pocketbf" --help | grep -q '^usage: pocketbf' || { echo "FAIL --help"; failures=$((failures + 1)); }

# A script from standard input.
out=$(printf -- '-\ndump\n' | "$pocketbf" --script - | head -n 2 | tail -n 1)
[[ $out == " +------------------------------------------+     " ]] ||
  { echo "FAIL script from standard input: '$out'"; failures=$((failures + 1)); }

echo "command line: $failures failed"
[[ $failures -eq 0 ]]
