#!/usr/bin/env bash
# `cmake --install` into a scratch prefix, then the installed program and its files: the version,
# a screen script replayed by the installed binary, every file in its place, the desktop entry
# valid and pointing at the program and the icon, the manual page free of warnings and the bash
# completion loaded from the prefix the way bash-completion loads it; the manual page and the
# completion know every option that --help lists.
set -uo pipefail
build=$1
version=$2
screens=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  exit 1
fi
pocketbf=$prefix/bin/pocketbf
share=$prefix/share
man_page=$share/man/man1/pocketbf.1
desktop=$share/applications/pocketbf.desktop
completion=$share/bash-completion/completions/pocketbf

icons=()
for size in 16 32 48 64 128 256; do icons+=("$share/icons/hicolor/${size}x$size/apps/pocketbf.png"); done
window_module=$prefix/lib/pocketbf/pocketbf-window.so
for file in "$pocketbf" "$window_module" "$man_page" "$desktop" "$completion" "${icons[@]}" \
  "$share/doc/pocketbf/copyright"; do
  [[ -s $file ]] || fail "not installed: ${file#"$prefix"/}"
done
[[ -x $pocketbf ]] || fail "bin/pocketbf is not executable"

# The version is the project's.
[[ $("$pocketbf" --version) == "pocketbf $version" ]] || fail "--version: $("$pocketbf" --version)"

# The installed binary opens its window host (under SDL's dummy video driver, until a SIGTERM
# closes it), and a batch run and --keys load none of it.
HOME=$work SDL_VIDEODRIVER=dummy timeout --preserve-status -s TERM 3 "$pocketbf" --window \
  --no-autosave >/dev/null 2>"$work/window.err"
status=$?
[[ $status == 143 ]] || fail "the installed window: status $status, $(head -n 1 "$work/window.err")"
printf '+.' >"$work/one.bf"
for args in "--run $work/one.bf" "--keys"; do
  # shellcheck disable=SC2086
  HOME=$work LD_DEBUG=libs "$pocketbf" $args 2>&1 >/dev/null | grep -qE 'calling init: .*(SDL|pocketbf-window)' &&
    fail "the installed binary's $args loads the window's libraries"
done

# The installed binary shows the screens the build's does.
"$screens/../run_screen_test.sh" "$pocketbf" "$screens/split-editor-layout.script" ||
  fail "the installed binary's screens differ"

for icon in "${icons[@]}"; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  file -b "$icon" | grep -q "^PNG image data, ${size/x/ x }, 8-bit/color RGBA" ||
    fail "$size icon: $(file -b "$icon")"
done

# The desktop entry: valid, starting the installed program's window, with the installed icon.
desktop-file-validate "$desktop" || fail "desktop-file-validate"
exec_line=$(grep '^Exec=' "$desktop")
[[ -x $prefix/bin/$(read -r program _ <<<"${exec_line#Exec=}" && echo "$program") ]] ||
  fail "the desktop entry starts what is not installed: $exec_line"
grep -qx 'Icon=pocketbf' "$desktop" || fail "the desktop entry names another icon"
grep -qx 'Terminal=false' "$desktop" || fail "the desktop entry wants a terminal"

# The manual page renders without a warning (tables through tbl, as its first line asks).
warnings=$(groff -man -t -ww -z "$man_page" 2>&1)
[[ -z $warnings ]] || fail "groff: $warnings"
grep -q "pocketbf $version" "$man_page" || fail "the manual page does not carry the version"

bash -n "$completion" || fail "bash -n on the completion"

# Every option of --help is in the manual page and in the completion.
options=$("$pocketbf" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
for option in $options; do
  grep -q -- "${option//-/\\\\-}" "$man_page" || fail "$option is not in the manual page"
  grep -q -- "$option\b" "$completion" || fail "$option is not in the completion"
done

# complete LINE: what Tab offers at the end of LINE, in a folder holding prog.bf and frames/, with
# the completion found in the prefix as bash-completion finds an installed one.
mkdir "$work/folder" "$work/folder/frames" && touch "$work/folder/prog.bf"
complete_line() {
  (cd "$work/folder" && XDG_DATA_DIRS=$share bash -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion pocketbf || exit 1
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -r -a COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    function=$(complete -p pocketbf | sed -E "s/.*-F ([^ ]+).*/\1/")
    "$function" pocketbf "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$1")
}
while IFS='|' read -r line expected; do
  actual=$(complete_line "$line")
  [[ $actual == "$expected" ]] || fail "completion of '$line': '$actual', not '$expected'"
done <<'CASES'
pocketbf --lay|--layout 
pocketbf --layout st|stacked 
pocketbf --terminal --executor p|plain 
pocketbf --run |frames prog.bf 
pocketbf --png |frames 
pocketbf --dump|--dump-exit 
CASES

exit $((failures > 0))
