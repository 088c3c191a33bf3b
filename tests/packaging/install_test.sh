#!/usr/bin/env bash
# Installs this build into a temporary DESTDIR with prefix /usr and checks the result:
# the file list, the machine software registry, the desktop entry and metainfo, that no
# build-tree path or build-tree file came along, and that the installed programs start.
# Usage: install_test.sh <build folder> <version> <udev rules folder> <registry folder> <file list>
#                        <Python package folder, relative to the prefix or absolute>
set -euo pipefail
build=$1 version=$2 udev=$3 registry=$4 expected=$5 python=$6
case $python in /*) ;; *) python=/usr/$python ;; esac
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null

echo "== file list"
patterns=$(sed -e '/^#/d' -e '/^$/d' -e "s|@UDEV@|${udev#/}|" -e "s|@REGISTRY@|${registry#/}|" \
  -e "s|@PYTHON@|${python#/}|" "$expected")
while IFS= read -r p; do
  case $p in *'*'*) ;; *) [ -f "$dest/$p" ] || fail "not installed: $p" ;; esac
done <<< "$patterns"
while IFS= read -r f; do
  ok=
  while IFS= read -r p; do
    # shellcheck disable=SC2053 # the pattern is a glob on purpose
    if [[ $f == $p ]]; then ok=1; break; fi
  done <<< "$patterns"
  [ -n "$ok" ] || fail "installed but not expected: $f"
done < <(cd "$dest" && find . ! -type d | sed 's|^\./||' | sort)

echo "== no build tree"
text_hits=$(grep -rlI -F "$build" "$dest" || true)
[ -z "$text_hits" ] || fail "these files name the build tree: $text_hits"

echo "== registry"
ini="$dest$registry/software.ini"
value() { sed -n "/^\[$1\]/,/^\[/s/^$2=//p" "$ini" | tr -d '\r' | head -1; }
[ "$(value Tolvex_KVR731 Version)" = "V$version" ] || fail "registry: program version"
[ "$(value Tolvex_DfuWriter Version)" = "V$version" ] || fail "registry: updater version"
updater_dir=$(value Tolvex_DfuWriter Install_Dir)
[ "$updater_dir" = /usr/libexec/kvr731/dfuwriter ] || fail "registry: updater folder $updater_dir"
[ -x "$dest$updater_dir/Tolvex DfuWriter" ] || fail "the registered updater is missing"

echo "== desktop entry and metainfo"
desktop="$dest/usr/share/applications/kvr731.desktop"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop" | sort -u)
for p in $exec_program; do [ -x "$dest/usr/bin/$p" ] || fail "desktop entry starts $p, which is not installed"; done
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$dest/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no icon $icon"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$dest/usr/share/metainfo/com.tolvex.kvr731.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"

echo "== installed programs start"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
answer=$("${nodisplay[@]}" "$dest/usr/bin/kvr731" --version) || fail "kvr731 --version failed"
[ "$answer" = "kvr731 $version" ] || fail "kvr731 --version answered '$answer'"
"${nodisplay[@]}" "$dest/usr/bin/kvr731" --help | grep -q -- --simulator || fail "kvr731 --help"
rc=0; "${nodisplay[@]}" "$dest$updater_dir/Tolvex DfuWriter" --console >/dev/null || rc=$?
[ "$rc" = 2 ] || fail "the installed updater without arguments ended with $rc, not 2"
echo "== the Python client imports from where it was installed"
where=$(cd / && env -u PYTHONPATH PYTHONPATH="$dest$python" PYTHONDONTWRITEBYTECODE=1 python3 -c 'import kvr731; print(kvr731.__file__)') ||
  fail "the installed Python client does not import"
[ "$where" = "$dest$python/kvr731/__init__.py" ] || fail "python3 imported kvr731 from $where"
echo "installed: $(cd "$dest" && find . ! -type d | wc -l) files"
