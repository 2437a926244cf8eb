#!/usr/bin/env bash
# The layers' include rules, read from every #include of the tracked sources:
# - the stand-in (platform/) includes only its own headers and the C library, and for the
#   process's real standard output the descriptor's write (unistd.h, the web's wasi/api.h);
# - the system (system/) includes only its own headers, the stand-in's interface
#   (platform/handheld.h, platform/run_control.h) and the C library;
# - the hosts (hosts/) and the process entry (cli/) include of the system only its entry,
#   system/system.h, and the hosts never include the process entry;
# - the native code generator (native/) includes its own headers, any library, and of the system
#   only the prepared code it compiles and the interface it offers it (native_code.h, fast_code.h,
#   run_budget.h, state.h); of the layers above only the process entry includes it;
# - within the hosts, each part includes only the parts below it: the base (hosts/base) none,
#   the script format (hosts/script) the base, the session (hosts/session) the script format and
#   the base, the renderer the base, the headless host and the batch run what they use of those,
#   and the interactive hosts (window, terminal, web) any of those but never one another;
# - only the system's main renames itself (the process has the real main).
set -euo pipefail
cd "$1"
c_library=" assert.h ctype.h errno.h float.h inttypes.h limits.h math.h setjmp.h signal.h stdarg.h"
c_library+=" stdbool.h stddef.h stdint.h stdio.h stdlib.h string.h time.h "
status=0

allowed() { # layer, include (a quoted path or <name>)
  local layer=$1 target=$2
  case $layer:$target in
    platform:platform/* | system:system/* | system:platform/handheld.h) return 0 ;;
    platform:\<unistd.h\> | platform:\<wasi/api.h\>) return 0 ;;
    platform:\<* | system:\<*) [[ $c_library == *" ${target:1:-1} "* ]] ;;
    system:platform/run_control.h) return 0 ;;
    hosts/*:platform/* | hosts/*:system/system.h | hosts/*:\<*) return 0 ;;
    hosts/*) hostAllowed "${layer#hosts/}" "$target" ;;
    cli:platform/* | cli:hosts/* | cli:cli/* | cli:system/system.h | cli:\<*) return 0 ;;
    cli:native/native.h | native:native/* | native:\<*) return 0 ;;
    native:system/interpreter/native_code.h | native:system/interpreter/fast_code.h) return 0 ;;
    native:system/interpreter/run_budget.h | native:system/program/state.h) return 0 ;;
    *) return 1 ;;
  esac
}

# The parts of the hosts a part may include, itself among them.
hostAllowed() { # part, include
  local part=$1 target=$2 below
  case $part in
    base) below="base" ;;
    script) below="base script" ;;
    session) below="base script session" ;;
    render) below="base render" ;;
    headless) below="base script render headless" ;;
    batch) below="base batch" ;;
    window | terminal | web) below="base script session render headless $part" ;;
    *) return 1 ;;
  esac
  # The web build's process stands in for the window and the terminal with entries of its own.
  [[ $part == web && $target =~ ^hosts/(window/window|terminal/terminal)_host\.h$ ]] && return 0
  [[ $target == hosts/* ]] && [[ " $below " == *" $(cut -d/ -f2 <<<"$target") "* ]]
}

while IFS= read -r file; do
  layer=${file%%/*}
  [[ $layer == hosts ]] && layer=hosts/$(cut -d/ -f2 <<<"$file")
  while IFS= read -r line; do
    if [[ $line =~ ^#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
    elif [[ $line =~ ^#[[:space:]]*include[[:space:]]*(\<[^\>]+\>) ]]; then
      target=${BASH_REMATCH[1]}
    else
      continue
    fi
    # The window module's entry is its process's, and the page's program's entry is the page's:
    # each hands its own copy of the system the native code generator, as the program's entry does.
    [[ $file =~ ^hosts/(window/window_module|web/web_main)\.cpp$ && $target == native/native.h ]] &&
      continue
    if ! allowed "$layer" "$target"; then
      echo "$file: the $layer layer may not include $target"
      status=1
    fi
  done <"$file"
done < <(git ls-files 'platform/*' 'system/*' 'hosts/*' 'cli/*' 'native/*' | grep -E '\.(cpp|h)$')

renames=$(git grep -l -E '^#[[:space:]]*define[[:space:]]+main\b' -- '*.cpp' '*.h' |
  grep -v -x 'system/shell/main.cpp' || true)
if [[ -n $renames ]]; then
  echo "main is renamed outside system/shell/main.cpp: $renames"
  status=1
fi
[[ $status -eq 0 ]] && echo "layering: every include keeps to its layer"
exit $status
