#!/usr/bin/env bash
# The command line from outside: help and version, batch runs, every bad input giving one line on
# standard error and status 2 with nothing started, every failed write one line and status 1, and
# the stop signals ending a run with what it produced written whole.
# command_line_test.sh POCKETBF [normal|sanitize]: memory is measured in the normal build only.
set -uo pipefail
pocketbf=$1
build=${2:-normal}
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
    echo "FAIL $name: status $actual_status, stdout '${actual_out:0:200}', stderr '${actual_err:0:200}'"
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
range="(1 to 18446744073709551615)"
for limit in X 0 18446744073709551616 18446744073709551619 184467440737095516170 99999999999999999999; do
  expect "bad-step-limit-$limit" 2 "" "pocketbf: bad step limit '$limit' $range" -- --script x --step-limit "$limit"
done
expect step-limit-largest 0 "EF70" "" -- --run "$work/hi.bf" --step-limit 18446744073709551615
expect bad-scale 2 "" "pocketbf: bad scale 'big' (1 to 16)" -- --scale big
expect bad-layout 2 "" "pocketbf: bad layout 'round' (stacked, side or single)" -- --layout round
expect bad-executor 2 "" "pocketbf: bad executor 'quick' (plain or fast)" -- --run x --executor quick
expect resume-headless 2 "" "pocketbf: --resume goes with the window or the terminal" -- --script x --resume
expect resume-missing 2 "" "pocketbf: cannot read script '$work/none': No such file or directory" -- --terminal --resume "$work/none"
expect resume-bad-script 2 "" "pocketbf: script line 2: unknown button 'Q'" -- --terminal --resume="$work/bad.script"
HOME=/nowhere XDG_STATE_HOME=$work/state expect resume-no-session 2 "" "pocketbf: no session to resume (sessions are kept in '$work/state/pocketbf/sessions')" -- --terminal --resume
# --sessions: newest first, each with its start, frames, ending and code.
sessions=$work/listed/pocketbf/sessions
mkdir -p "$sessions"
printf 'A\n-\ntype +[]\nR\nstop 7\n- *3\n' >"$sessions/20260101-120000-000001-1.script"
printf 'A\n-\ntype ++>\nclose\n' >"$sessions/20260102-120000-000001-1.script"
printf 'A\nQ\n' >"$sessions/20260103-120000-000001-1.script"
TZ=UTC XDG_STATE_HOME=$work/listed expect sessions 0 "sessions in '$sessions', newest first (pocketbf --resume FILE resumes one):
20260103-120000-000001-1.script  2026-01-03 12:00:00  cannot be read: script line 2: unknown button 'Q'
20260102-120000-000001-1.script  2026-01-02 12:00:00  8 frames  closed  ++>
20260101-120000-000001-1.script  2026-01-01 12:00:00  12 frames  not closed  +[]" "" -- --sessions
XDG_STATE_HOME=$work/state expect sessions-none 0 "no sessions kept yet (they are kept in '$work/state/pocketbf/sessions')" "" -- --sessions
HOME= XDG_STATE_HOME= expect resume-no-home 2 "" "pocketbf: no session to resume: HOME is not set" -- --terminal --resume
expect code-headless 2 "" "pocketbf: --code goes with the window or the terminal" -- --script x --code "$work/hi.bf"
expect code-missing 2 "" "pocketbf: cannot read program '$work/none': No such file or directory" -- --terminal --code "$work/none"
expect code-binary 2 "" "pocketbf: cannot read program '$work/binary': not a text file" -- --terminal --code "$work/binary"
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

# fail NAME: counts a failure with what went wrong.
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# Text files: strict UTF-8, a dangling link named as such, and the size limits, also for streams
# that never end.
for bytes in '\xe0\x80\x80' '\xed\xa0\x80' '\xf4\x90\x80\x80' '\xc0\xaf' '\xf8\x88\x80\x80\x80' '+\xe2\x96'; do
  printf "A\n$bytes\n" >"$work/bad-utf8"
  expect "script-utf8-$bytes" 2 "" "pocketbf: cannot read script '$work/bad-utf8': not a text file" -- --script "$work/bad-utf8"
  expect "run-utf8-$bytes" 2 "" "pocketbf: cannot read program '$work/bad-utf8': not a text file" -- --run "$work/bad-utf8"
done
ln -s "$work/nowhere" "$work/dangling"
expect script-dangling 2 "" "pocketbf: cannot read script '$work/dangling': a dangling symbolic link" -- --script "$work/dangling"
printf -- '-\ndump\n' >"$work/dump.script"
expect png-dangling 2 "" "pocketbf: cannot write PNGs to '$work/dangling': a dangling symbolic link" -- --script "$work/dump.script" --png "$work/dangling"
expect script-zero 2 "" "pocketbf: cannot read script '/dev/zero': not a text file" -- --script /dev/zero
expect run-zero 2 "" "pocketbf: cannot read program '/dev/zero': not a text file" -- --run /dev/zero
err=$(yes A | "$pocketbf" --script - 2>&1 >/dev/null)
[[ $? == 2 && $err == "pocketbf: cannot read script '-': larger than 64 MiB" ]] || fail "endless script: '$err'"
err=$(yes + | "$pocketbf" --run - 2>&1 >/dev/null)
[[ $? == 2 && $err == "pocketbf: cannot read program '-': larger than 1 MiB" ]] || fail "endless program: '$err'"

# Error lines: a wrong word with its control characters escaped and cut after 60 characters, and
# nothing else of the file.
printf 'A\rB\rdump\n' >"$work/cr.script"
expect script-lone-cr 2 "" "pocketbf: script line 1: unknown button 'A\rB\rdump'" -- --script "$work/cr.script"
printf 'Q%.0s' {1..200000} >"$work/long-word.script"
expect script-long-word 2 "" "pocketbf: script line 1: unknown button '$(printf 'Q%.0s' {1..60})...'" -- --script "$work/long-word.script"
printf 'user=admin password=hunter2\n' >"$work/secrets"
expect script-secrets 2 "" "pocketbf: script line 1: unknown line 'user=admin'" -- --script "$work/secrets"
printf -- '-\nclose now\n' >"$work/close-now.script"
expect script-close-now 2 "" "pocketbf: script line 2: 'close' takes nothing after it" -- --script "$work/close-now.script"

# Writes that fail: one line, status 1.
no_space="pocketbf: cannot write standard output: No space left on device"
for args in "--run $work/hi.bf" "--script $work/dump.script" "--help" "--version"; do
  # shellcheck disable=SC2086
  err=$("$pocketbf" $args 2>&1 >/dev/full)
  [[ $? == 1 && $err == "$no_space" ]] || fail "$args to a full disk: '$err'"
done
err=$("$pocketbf" --run "$work/hi.bf" 2>&1 >&-)
[[ $? == 1 && $err == "pocketbf: cannot write standard output: Bad file descriptor" ]] ||
  fail "--run with standard output closed: '$err'"
# With SIGPIPE ignored, endless output into a pipe that closes ends at once.
printf '+[.]' >"$work/endless.bf"
yes $'SELECT\ndump' | head -n 2000000 >"$work/many-dumps.script"
for args in "--run $work/endless.bf" "--script $work/many-dumps.script"; do
  # shellcheck disable=SC2086
  status=$(trap '' PIPE; timeout 20 "$pocketbf" $args 2>"$work/err" | head -c 3 >/dev/null; echo "${PIPESTATUS[0]}")
  [[ $status == 1 && $(cat "$work/err") == "pocketbf: cannot write standard output: Broken pipe" ]] ||
    fail "$args into a closed pipe: status $status, '$(cat "$work/err")'"
done
# Output of many blocks and polls, numbers cut by a block's end among them, comes out the same
# from both executors into a pipe, a file and a terminal.
printf '+++++[>++++++++<-]>[>++++++++++++++++[>++++++++++[>++++++++++[>+;.<-]<-]<-]<-]' >"$work/blocks.bf"
"$pocketbf" --run "$work/blocks.bf" --executor plain >"$work/blocks.plain"
for executor in fast plain; do
  "$pocketbf" --run "$work/blocks.bf" --executor $executor | cmp -s - "$work/blocks.plain" ||
    fail "$executor executor's output into a pipe differs"
  "$pocketbf" --run "$work/blocks.bf" --executor $executor >"$work/blocks.out"
  cmp -s "$work/blocks.out" "$work/blocks.plain" || fail "$executor executor's output into a file differs"
  if command -v script >/dev/null; then
    # A terminal turns each newline into CR LF.
    script -qec "'$pocketbf' --run '$work/blocks.bf' --executor $executor" /dev/null </dev/null |
      sed 's/\r$//' | cmp -s - "$work/blocks.plain" || fail "$executor executor's output on a terminal differs"
  fi
done
[[ $(wc -c <"$work/blocks.plain") == 372894 ]] || fail "blocks.bf printed $(wc -c <"$work/blocks.plain") bytes"
# Every mode but the window loads nothing of it: no SDL, no X11, not its module.
# window_libraries FILE: whether the dynamic linker's notes in FILE start any of them.
window_libraries() {
  grep -q 'calling init: .*libc\.so' "$1" || return 0 # no notes: nothing is shown
  grep -qE 'calling init: .*(SDL|X11|xcb|wayland|asound|pulse|pocketbf-window)' "$1"
}
mkdir "$work/home"
for args in "--run $work/hi.bf" "--script $work/dump.script" "--help" "--keys" "--sessions"; do
  # shellcheck disable=SC2086
  HOME=$work/home LD_DEBUG=libs "$pocketbf" $args >/dev/null 2>"$work/libs"
  window_libraries "$work/libs" && fail "$args loads the window's libraries"
done
if command -v script >/dev/null; then
  HOME=$work/home timeout -s TERM 1 script -qec \
    "LD_DEBUG=libs '$pocketbf' --terminal --no-autosave 2>'$work/libs'" /dev/null </dev/null >/dev/null 2>&1
  window_libraries "$work/libs" && fail "the terminal loads the window's libraries"
fi
# A PNG that does not fit leaves no file behind, whole or torn (file sizes capped at 1 KiB).
err=$(trap '' XFSZ; ulimit -f 1; "$pocketbf" --script "$work/dump.script" --png "$work/png" 2>&1 >/dev/null)
status=$?
[[ $status == 1 && $err == "pocketbf: cannot write '$work/png/frame-0.png': File too large" &&
  -z $(ls -A "$work/png") ]] || fail "PNG past the size limit: status $status, '$err', $(ls -A "$work/png")"

# The stop signals: what was produced before is written whole, then status 128 + the signal.
printf 'A\n-\ntype +[]\ndump\nR\n- *1000\n' >"$work/endless.script"
printf '+++;+[]' >"$work/three.bf"
# stopped SIGNAL EXPECTED_LINES ARGS...: starts pocketbf, signals it after a while, checks.
stopped() {
  local signal=$1 lines=$2
  shift 2
  set -m # a background job of a script would ignore SIGINT
  "$pocketbf" "$@" >"$work/out" 2>"$work/err" &
  local pid=$!
  set +m
  sleep 1
  kill "-$signal" "$pid"
  wait "$pid"
  local status=$? expected=$((128 + $(kill -l "$signal")))
  [[ $status == "$expected" && $(wc -l <"$work/out") == "$lines" && ! -s $work/err ]] ||
    fail "$signal during $*: status $status, $(wc -c <"$work/out") bytes, '$(cat "$work/err")'"
}
for signal in INT TERM HUP; do
  stopped "$signal" 62 --script "$work/endless.script"
  stopped "$signal" 0 --run "$work/three.bf"
  [[ $(cat "$work/out") == 3 ]] || fail "$signal during --run: '$(cat "$work/out")'"
done

# Memory grows with the frames a script holds, and running out of it is one line.
if [[ $build == normal ]]; then
  { printf 'type '; head -c 10000000 /dev/zero | tr '\0' '+'; printf '\ndump\n'; } >"$work/long-type.script"
  kb=$(/usr/bin/time -f %M "$pocketbf" --script "$work/long-type.script" 2>&1 >/dev/null)
  [[ $kb -lt 100000 ]] || fail "a 10 MB type line takes $kb KiB"
  yes $'A\nB' | head -c 60000000 >"$work/many-frames.script"
  err=$(ulimit -v 400000; "$pocketbf" --script "$work/many-frames.script" 2>&1 >/dev/null)
  [[ $? == 2 && $err == "pocketbf: out of memory" ]] || fail "out of memory: '$err'"
fi

echo "command line: $failures failed"
[[ $failures -eq 0 ]]
