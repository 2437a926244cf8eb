# Sourced by the window tests (bash, set -euo pipefail): X servers, tmux servers and the test's
# folder that end with the test however it ends, and waits for what the window shows, each with a
# deadline, instead of fixed times. Before sourcing, the test sets:
#   keeper    test_keeper, which ends what it is given once this shell has ended (also when ctest
#             kills it at a timeout, which no trap sees)
#   png_text  png_text, which reads a screenshot's text back
# and a fail function (a message, then exit 1).

# work: the test's folder, the current directory; removed when the test ends.
work=$(mktemp -d)
cd "$work"
"$keeper" $$ rm -rf "$work"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export XDG_CONFIG_HOME=$work/config
export XDG_STATE_HOME=$work/state # the sessions are kept here, not in the user's home

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# printed FILE: what the program printed there, the screenshots that the waits took left out.
printed() { grep -v '^pocketbf: screenshot ' "$1" || true; }
# show_printed FILE...: for a failure's report, each of them that has anything in it, headed.
show_printed() {
  local file
  for file in "$@"; do
    [[ -s $file ]] && { echo "--- $file"; printed "$file"; }
  done
  return 0
}

# until_ok SECONDS COMMAND...: runs COMMAND every 20 ms until it succeeds; false once SECONDS have
# passed without.
until_ok() {
  local end=$(($(now_ms) + $(awk -v s="$1" 'BEGIN { print int(s * 1000) }')))
  shift
  until "$@"; do
    (($(now_ms) < end)) || return 1
    sleep 0.02
  done
}

# x_server [XVFB OPTIONS...]: starts an X server of the test's own, once it answers; sets xvfb (its
# pid) and DISPLAY. The keeper ends it (and so every window on it) when the test ends. A server
# that does not answer (another one took its display number as it started) is ended, and another
# started, up to five times. It never resets: a server whose last client (the check below) goes
# resets itself, and a program connecting during that reset is turned away.
x_server() {
  local attempt
  for attempt in 1 2 3 4 5; do
    rm -f display
    Xvfb -displayfd 3 -nolisten tcp -noreset "$@" 3>display 2>>xvfb.log &
    xvfb=$!
    "$keeper" --kill "$xvfb" $$
    until_ok 10 test -s display || fail "Xvfb did not start: $(tail -n 5 xvfb.log)"
    export DISPLAY=:$(cat display)
    # Ours must still run: one that lost its display number to another server has ended, and
    # the other one answers in its place.
    until_ok 5 xdotool getdisplaygeometry >/dev/null 2>&1 && kill -0 "$xvfb" 2>/dev/null && return 0
    echo "the X server on $DISPLAY does not answer (attempt $attempt); another one"
    kill -KILL "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  fail "no X server answers: $(tail -n 5 xvfb.log)"
}

# keep_tmux TMUX...: the keeper ends the tmux server of the command TMUX (a private socket).
keep_tmux() { "$keeper" $$ "$@" kill-server; }

# window_of PID [NAME]: the window of pocketbf PID, once it shows (its title starts with NAME,
# pocketbf by default).
window_of() {
  local pid=$1 name=${2:-pocketbf} found
  for _ in $(seq 500); do
    kill -0 "$pid" 2>/dev/null || return 1
    found=$(xdotool search --onlyvisible --pid "$pid" --name "^$name" 2>/dev/null | head -n 1) &&
      [[ -n $found ]] && { echo "$found"; return 0; }
    sleep 0.02
  done
  return 1
}

# title: the title of the window win.
title() { xdotool getwindowname "$win"; }
title_is() { [[ $(title) == "$1" ]]; }
# until_title TITLE: waits until the window's title is TITLE.
until_title() { until_ok 10 title_is "$1" || fail "the title is '$(title)', not '$1'"; }

# shoot: a screenshot (F12) of the window win, once pocketbf (its standard error in $err) says it
# has written it; sets shot to its file. The program has taken in every key sent before it. F12
# goes again each half second without one: a window just shown may not take keys yet.
shoot() {
  local before end
  before=$(grep -c '^pocketbf: screenshot ' "$err" || true)
  end=$(($(now_ms) + 10000))
  shot_count() { (($(grep -c '^pocketbf: screenshot ' "$err" || true) > before)); }
  until xdotool key --window "$win" F12 && until_ok 0.5 shot_count; do
    (($(now_ms) < end)) || fail "no screenshot within 10 s"
  done
  shot=$(sed -n 's/^pocketbf: screenshot //p' "$err" | tail -n 1)
}

# until_shown [--size WIDTHxHEIGHT] TEXT...: takes screenshots until the window shows every TEXT
# (each found on one row of its status line or its screens), and with --size until the picture has
# that size; sets shot to the last one, and shown to its text. The screenshots before it are
# removed.
until_shown() {
  local end=$(($(now_ms) + 10000)) size= text missing
  [[ $1 == --size ]] && { size=$2; shift 2; }
  while :; do
    shoot
    shown=$("$png_text" "$shot")
    missing=
    for text in "$@"; do grep -qF -- "$text" <<<"$shown" || missing="the text '$text'"; done
    [[ -z $size || $(png_size "$shot") == "$size" ]] || missing="a picture of $size"
    [[ -z $missing ]] && return 0
    rm -f "$shot"
    (($(now_ms) < end)) ||
      fail "the window never showed $missing; it shows ($(png_size "$shot")):"$'\n'"$shown"
    sleep 0.03
  done
}

# png_size PNG: its WIDTHxHEIGHT, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" 2>/dev/null |
    awk '{ printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }'
}

# status_line: the status line of the last screenshot (until_shown's).
status_line() { tail -n 1 <<<"$shown"; }

# voluntary_switches PID: the times all the threads of PID have given up the processor (to wait).
voluntary_switches() {
  cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'
}
