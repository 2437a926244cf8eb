#!/usr/bin/env bash
# The Debian package that scripts/package wrote: the files it holds, its control fields (the
# dependencies found by dpkg-shlibdeps, a short and a long description), lintian with no error
# (its warnings are printed), apt able to install it here, and an install and a removal by dpkg
# in a scratch root that leave no file behind.
set -uo pipefail
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

files=(usr/bin/pocketbf usr/lib/pocketbf/pocketbf-window.so usr/share/man/man1/pocketbf.1.gz usr/share/applications/pocketbf.desktop
  usr/share/bash-completion/completions/pocketbf usr/share/doc/pocketbf/copyright
  usr/share/doc/pocketbf/changelog.gz)
for size in 16 32 48 64 128 256; do files+=("usr/share/icons/hicolor/${size}x$size/apps/pocketbf.png"); done

contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)
expected=$(printf '%s\n' "${files[@]}" | sort)
[[ $contents == "$expected" ]] || fail "the package holds: $(diff <(echo "$expected") <(echo "$contents"))"

# The window host's libraries are recommended: every other mode runs without them.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libpng16 libstdc++6 libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $depends != *libsdl2* ]] || fail "Depends holds SDL: $depends"
recommends=$(dpkg-deb --field "$deb" Recommends)
[[ $recommends == *libsdl2* ]] || fail "Recommends lacks libsdl2: $recommends"
description=$(dpkg-deb --field "$deb" Description)
[[ $(head -n 1 <<<"$description") == *Brainf*ck* && $(wc -l <<<"$description") -ge 3 ]] ||
  fail "the description lacks a summary or a long text: $description"

lintian --fail-on error "$deb" >"$work/lintian" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian")"
grep '^W:' "$work/lintian" | sed 's/^/lintian warning: /'

apt-get install --simulate --no-install-recommends "$(realpath "$deb")" >"$work/apt" 2>&1 ||
  fail "apt cannot install it: $(tail -n 3 "$work/apt")"

# dpkg in a root of its own: without the libraries' packages there, their dependencies are waived.
if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: the install and removal by dpkg need root"
  exit $((failures > 0))
fi
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --log=/dev/null --force-depends "$@" >>"$work/dpkg" 2>&1; }
if dpkg_root --install "$deb"; then
  for file in "${files[@]}"; do [[ -e $root/$file ]] || fail "dpkg did not install $file"; done
  [[ $("$root/usr/bin/pocketbf" --version) == "pocketbf $(dpkg-deb --field "$deb" Version)" ]] ||
    fail "the packaged program's version differs from the package's"
  dpkg_root --remove pocketbf || fail "dpkg --remove: $(tail -n 3 "$work/dpkg")"
  left=$(cd "$root" && find . -mindepth 1 -not -path './var*')
  [[ -z $left ]] || fail "left after the removal: $left"
else
  fail "dpkg --install: $(tail -n 3 "$work/dpkg")"
fi

exit $((failures > 0))
