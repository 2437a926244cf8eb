#!/usr/bin/env bash
# The README's Install commands, word for word, in a clean clone of the repository: the build
# commands of its Install section are read from the README and run as they stand, the install goes
# into a scratch prefix (the one-user form the README gives), and the installed program must replay
# a screen script to its dumps. So the README cannot drift from what builds. CI runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/clone"
cd "$work/clone"

# The Install section's first block of commands, its comments cut off; the last installs.
mapfile -t commands < <(awk '/^## Install/ { on = 1; next } on && /^## / { exit }
  on && /^    [^ ]/ { sub(/^    /, ""); sub(/[[:space:]]+#.*/, ""); print; block = 1; next }
  block { exit }' README.md)
last=$((${#commands[@]} - 1))
if ((last < 1)); then
  echo "FAIL the README's Install section has no commands" >&2
  exit 1
fi
for command in "${commands[@]:0:last}"; do
  echo "+ $command"
  eval "$command" >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log"
    echo "FAIL $command" >&2
    exit 1
  }
done
install=${commands[last]#sudo }
[[ $install == "cmake --install build/release" ]] || {
  echo "FAIL the README's install line is '${commands[last]}'" >&2
  exit 1
}
echo "+ $install --prefix $work/prefix"
$install --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  exit 1
}
script=tests/screens/editor-keys.script
if ! "$work/prefix/bin/pocketbf" --script "$script" --dump-exit | cmp -s - "${script%.script}.dumps"; then
  echo "FAIL the installed pocketbf does not replay $script to its dumps" >&2
  exit 1
fi
echo "the README's Install commands build, install and replay $script"
