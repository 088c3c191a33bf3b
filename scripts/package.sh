#!/usr/bin/env bash
# Builds the Debian package (Release build in build-deb/, cpack -G DEB) and checks it:
# lintian finds no errors, no build-tree path is left in it, its desktop entry passes
# desktop-file-validate and its AppStream metainfo appstreamcli validate. As root it also
# installs the package with dpkg -i, runs the installed kvr731 --version and removes the
# package again (dpkg --purge), unless a kvr731 package was installed before.
# Prints the package's file name, contents and size.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
KVR731_PACKAGES+=(lintian dpkg-dev)
kvr731_install_missing

build=build-deb
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKVR731_TESTS=OFF -DKVR731_BENCH=OFF $(kvr731_cmake_launcher) >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/kvr731_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kvr731_*.deb)
echo "Package: $deb ($(du -k "$deb" | cut -f1) KiB)"

fail() { echo "package check failed: $*" >&2; exit 1; }

echo "== lintian"
lintian --fail-on error --info "$deb" || fail "lintian reports errors"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
echo "== contents"
dpkg-deb -c "$deb" | awk '{ printf "%9s  %s\n", $3, substr($0, index($0, "./")) }'
echo "Installed size: $(dpkg-deb -f "$deb" Installed-Size) KiB; depends: $(dpkg-deb -f "$deb" Depends)"

echo "== no build-tree paths"
if grep -rlF "$PWD/" "$unpacked"; then fail "the files above name the build tree $PWD"; fi

echo "== desktop entry and metainfo"
desktop-file-validate "$unpacked/usr/share/applications/kvr731.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/com.tolvex.kvr731.metainfo.xml" || fail "appstreamcli validate"

if [ "$(id -u)" -ne 0 ]; then
  echo "Not root: the package is not installed here."
  exit 0
fi
if dpkg-query -W -f='${Status}' kvr731 2>/dev/null | grep -q 'install ok installed'; then
  echo "A kvr731 package is installed already: it is left alone, the installed check is skipped."
  exit 0
fi
echo "== dpkg -i"
dpkg -i "$deb" || fail "dpkg -i"
trap 'dpkg --purge kvr731 >/dev/null || true; rm -rf "$unpacked"' EXIT
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM kvr731 --version) || fail "kvr731 --version"
[ "$version" = "kvr731 $(dpkg-deb -f "$deb" Version | cut -d- -f1)" ] || fail "kvr731 --version answered '$version'"
echo "$(command -v kvr731) --version: $version"
desktop-file-validate /usr/share/applications/kvr731.desktop || fail "installed desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/com.tolvex.kvr731.metainfo.xml || fail "installed metainfo"
updater=$(sed -n 's/^Install_Dir=//p' /etc/xdg/Tolvex/software.ini | head -1)
[ -x "$updater/Tolvex DfuWriter" ] || fail "the registry names no installed updater ($updater)"
echo "== dpkg --purge"
dpkg --purge kvr731 || fail "dpkg --purge"
trap 'rm -rf "$unpacked"' EXIT
! dpkg-query -W kvr731 >/dev/null 2>&1 || fail "kvr731 is still known to dpkg"
[ ! -e /usr/bin/kvr731 ] && [ ! -e /etc/xdg/Tolvex/software.ini ] || fail "files left after purge"
echo "Package checks passed."
