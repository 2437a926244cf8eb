#!/usr/bin/env bash
# The layers' include rules, read from every #include of the tracked sources:
# - the stand-in (platform/) includes only its own headers and the C library, and for the
#   process's real standard output the descriptor's write (unistd.h, the web's wasi/api.h);
# - the system (system/) includes only its own headers, platform/handheld.h and the C library;
# - the hosts (hosts/) and the process entry (cli/) include of the system only its entry,
#   system/system.h, and the hosts never include the process entry;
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
    hosts:platform/* | hosts:hosts/* | hosts:system/system.h | hosts:\<*) return 0 ;;
    cli:platform/* | cli:hosts/* | cli:cli/* | cli:system/system.h | cli:\<*) return 0 ;;
    *) return 1 ;;
  esac
}

while IFS= read -r file; do
  layer=${file%%/*}
  while IFS= read -r line; do
    if [[ $line =~ ^#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
    elif [[ $line =~ ^#[[:space:]]*include[[:space:]]*(\<[^\>]+\>) ]]; then
      target=${BASH_REMATCH[1]}
    else
      continue
    fi
    if ! allowed "$layer" "$target"; then
      echo "$file: the $layer layer may not include $target"
      status=1
    fi
  done <"$file"
done < <(git ls-files 'platform/*' 'system/*' 'hosts/*' 'cli/*' | grep -E '\.(cpp|h)$')

renames=$(git grep -l -E '^#[[:space:]]*define[[:space:]]+main\b' -- '*.cpp' '*.h' |
  grep -v -x 'system/shell/main.cpp' || true)
if [[ -n $renames ]]; then
  echo "main is renamed outside system/shell/main.cpp: $renames"
  status=1
fi
[[ $status -eq 0 ]] && echo "layering: every include keeps to its layer"
exit $status
