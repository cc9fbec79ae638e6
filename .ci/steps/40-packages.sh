#!/usr/bin/env bash
# The release packages, from the Release build in build/: the .deb's control
# data and contents, every tool's man page, the archive against the .deb;
# then the .deb installed with dpkg, each installed tool run, and the package
# removed again (also when a check fails), so the machine is left as it was.
set -euo pipefail
cd "$(dirname "$0")/../.."
source .ci/lib.sh

# fail MESSAGE: the reason on the screen and in the log, and the step fails.
fail() {
  echo "FAILED: $*"
  note "FAILED: $*"
  exit 1
}

need=()
command -v help2man >/dev/null || need+=(help2man)
command -v man >/dev/null || need+=(man-db)
command -v dpkg-deb >/dev/null || need+=(dpkg)
if [ ${#need[@]} -gt 0 ]; then
  apt-get -o DPkg::Lock::Timeout=300 update
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "${need[@]}"
fi

# Configured again so that the build finds help2man, which it makes the pages with.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target package

version=$(sed -n 's/^project(segcheck VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt's project() line"
arch=$(dpkg --print-architecture)
deb=build/segcheck_${version}_${arch}.deb
tgz_name=segcheck-${version}-Linux-$(uname -m)
tgz=build/$tgz_name.tar.gz
for package in "$deb" "$tgz"; do
  [ -f "$package" ] || fail "$package was not made (build/ holds: $(cd build && ls -d *.deb *.tar.gz 2>/dev/null | tr '\n' ' '))"
done
mapfile -t tools <build/man/tools.txt
[ ${#tools[@]} -gt 0 ] || fail "build/man/tools.txt lists no tool"
[[ " ${tools[*]} " == *" segcheck "* ]] || fail "build/man/tools.txt does not list segcheck"
echo "tools: ${tools[*]}"

work=$(mktemp -d)
installed=false
# Runs at every exit of the step: the package is removed when this step
# installed it, whatever failed meanwhile.
finish() {
  local rc=$?
  if $installed && dpkg-query -W segcheck >/dev/null 2>&1; then
    echo "removing the package"
    if dpkg_locked -r segcheck; then
      installed=false
    else
      echo "FAILED: dpkg -r segcheck failed; segcheck is still installed"
      rc=1
    fi
  fi
  rm -rf "$work"
  exit $rc
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# dpkg_locked ARGS: dpkg ARGS, tried again for up to five minutes while
# another dpkg or apt on this machine holds the lock.
dpkg_locked() {
  local out rc tries=0
  while true; do
    out=$(dpkg "$@" 2>&1) && rc=0 || rc=$?
    echo "$out"
    if [ $rc -eq 0 ] || ! grep -qE 'frontend lock|lock (was|is) locked|database is locked' <<<"$out" || [ $tries -ge 150 ]; then
      return $rc
    fi
    tries=$((tries + 1))
    sleep 2
  done
}

# The control data.
info=$(dpkg-deb --info "$deb")
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = segcheck ] || fail "the package is named '$(field Package)', not segcheck"
[ "$(field Version)" = "$version" ] || fail "the package's version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "the package's architecture is '$(field Architecture)', not $arch"
grep -q '^ Maintainer: .* <.*@.*>$' <<<"$info" || fail "dpkg-deb --info shows no maintainer with an address"
description=$(field Description)
[ "$(sed -n 1p <<<"$description")" != "" ] || fail "the package's description has no summary line"
[ "$(wc -l <<<"$description")" -ge 2 ] || fail "the package's description has no long description"
awk 'length > 80 { bad = 1 } END { exit !bad }' <<<"$description" &&
  fail "a line of the package's description is longer than 80 characters"

# The contents: every tool in usr/bin and nothing else there, and its page.
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
paths=$(awk '{ print $6 }' <<<"$contents" | sed 's|^\./|/|')
in_bin=$(grep -E '^/usr/bin/[^/]+$' <<<"$paths" | sed 's|^/usr/bin/||' | sort)
[ "$in_bin" = "$(printf '%s\n' "${tools[@]}" | sort)" ] ||
  fail "usr/bin holds '$(echo $in_bin)', the build's tools are '${tools[*]}'"
for tool in "${tools[@]}"; do
  grep -qx "/usr/share/man/man1/$tool.1.gz" <<<"$paths" || fail "no usr/share/man/man1/$tool.1.gz in the package"
done
grep -qx /usr/share/doc/segcheck/README.md <<<"$paths" || fail "no usr/share/doc/segcheck/README.md in the package"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { bad = 1 } $2 != "root/root" { bad = 1 } END { exit !bad }' <<<"$contents" &&
  fail "a directory in the package is not rwxr-xr-x, or an entry is not owned by root/root"

dpkg-deb -x "$deb" "$work/deb"

# A statically linked tool needs nothing at run time. A dynamically linked
# one (segpack, for libzip) needs each library it names: the package must
# depend on a package that holds it.
dynamic=()
for tool in "${tools[@]}"; do
  linkage=$(ldd "$work/deb/usr/bin/$tool" 2>&1 || true)
  grep -q 'not a dynamic executable' <<<"$linkage" || dynamic+=("$tool")
done
depends_field=$(field Depends)
if [ ${#dynamic[@]} -eq 0 ]; then
  [ -z "$depends_field" ] || fail "every tool is static, yet the package depends on '$depends_field'"
  depends="no Depends (every tool is static)"
else
  [ -n "$depends_field" ] || fail "${dynamic[*]} linked dynamically, yet the package depends on nothing"
  depended=" $(sed -E 's/\([^)]*\)//g; s/[,|]/ /g' <<<"$depends_field" | tr -s ' ') "
  for tool in "${dynamic[@]}"; do
    needed=$(readelf -d "$work/deb/usr/bin/$tool" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
    for library in $needed; do
      # dpkg -S prints "pkg:arch, other: path" for each file holding the name.
      owners=$(dpkg -S "*/$library" 2>/dev/null | sed 's/: .*//' | tr ',' '\n' | sed 's/:.*//; s/ //g' | sort -u || true)
      found=false
      for owner in $owners; do
        [[ $depended == *" $owner "* ]] && found=true
      done
      $found || fail "$tool needs $library (from: $(echo $owners)), which the package's Depends ('$depends_field') does not name"
    done
  done
  depends="Depends: $depends_field (for ${dynamic[*]}; the other tools are static)"
fi

# The man pages: gzipped, the version in their title line, rendered by man
# without a warning. They are UTF-8 (segmake's names letters such as "ș"),
# so they are rendered for a UTF-8 terminal: for an ASCII one groff can only
# warn that it has no such letter.
from_help=()
from_text=()
for tool in "${tools[@]}"; do
  page=$work/deb/usr/share/man/man1/$tool.1.gz
  gzip -t "$page" || fail "$tool.1.gz is not gzip data"
  title=$(zcat "$page" | grep -m1 '^\.TH ' || true)
  grep -qE " ${version//./\\.}[\" ]" <<<"$title" || fail "the title line of $tool.1.gz, '$title', does not name version $version"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $tool.1.gz warns: $warnings"
  [ "$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)" -gt 5 ] || fail "man -l $tool.1.gz renders next to nothing"
  first=$(zcat "$page" | head -n1 || true)
  if [[ $first == *"generated by help2man"* ]]; then from_help+=("$tool"); else from_text+=("$tool"); fi
done

# The archive: the same files, byte for byte, under one top-level directory.
mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
[ "$(ls "$work/tgz")" = "$tgz_name" ] || fail "$tgz does not unpack to the single directory $tgz_name"
diff <(cd "$work/deb/usr" && find . ! -type d | sort) <(cd "$work/tgz/$tgz_name" && find . ! -type d | sort) ||
  fail "the archive and the .deb hold different files"
diff -r "$work/deb/usr" "$work/tgz/$tgz_name" || fail "the archive's files differ from the .deb's"

# Installed: only on a machine where the package would change nothing that is
# there already, since removing it afterwards must leave the machine as it was.
if dpkg-query -W -f='${Status}\n' segcheck 2>/dev/null | grep -q 'ok installed'; then
  fail "a segcheck package ($(dpkg-query -W -f='${Version}' segcheck)) is installed already; this step installs and removes its own"
fi
while read -r path; do
  [ -d "$work/deb$path" ] && continue
  [ ! -e "$path" ] || fail "$path exists already; installing the package would overwrite it and removing it would delete it"
done <<<"$paths"
installed=true
dpkg_locked -i "$deb" || fail "dpkg -i $deb failed"
versions=()
no_version=()
for tool in "${tools[@]}"; do
  [ -x "/usr/bin/$tool" ] || fail "/usr/bin/$tool was not installed"
  record=$(cat "build/man/$tool.made")
  if [[ $record == *version=yes* ]]; then
    out=$(cd "$work" && "/usr/bin/$tool" --version </dev/null) || fail "the installed $tool --version failed"
    grep -qF "$version" <<<"$(head -n1 <<<"$out")" || fail "the installed $tool --version prints '$out', not version $version"
    versions+=("$tool")
  elif [ "$tool" != segcheck ]; then
    no_version+=("$tool")
  fi
done
# The installed checker judges the bundled example as the built one does.
verdict=$work/verdict.txt
/usr/bin/segcheck examples/instance.txt x examples/answer-least.txt x "$verdict"
[ "$(cat "$verdict")" = $'PCT=10 OK\r' ] || fail "the installed segcheck judges examples/answer-least.txt '$(cat -v "$verdict")'"
dpkg_locked -r segcheck || fail "dpkg -r segcheck failed"
installed=false
for tool in "${tools[@]}"; do
  [ ! -e "/usr/bin/$tool" ] || fail "/usr/bin/$tool is left after dpkg -r"
done
! dpkg-query -W -f='${Status}\n' segcheck 2>/dev/null | grep -q 'ok installed' || fail "segcheck is still installed after dpkg -r"

deb_size=$(stat -c %s "$deb")
tgz_size=$(stat -c %s "$tgz")
note "$(basename "$deb") $((deb_size / 1024)) KiB (installed $(field Installed-Size) KiB), $(basename "$tgz") $((tgz_size / 1024)) KiB: ${#tools[@]} tools, their pages, README; $depends"
note "pages from --help: ${from_help[*]:-none}; from man/*.h2m alone: ${from_text[*]:-none}"
note "installed and removed; --version prints $version: ${versions[*]:-none}${no_version:+; no --version yet: ${no_version[*]}}"
