#!/usr/bin/env bash
# The floors of the program run one way: a folder never includes a folder above it.
#   core <- platform <- widgets <- link <- sim, settings, calibration, scope, logging, update
#   <- stream <- live, wheel, scripting <- app
# (dialogs serve every window and sit below the app too). The streaming engine also runs
# without windows: stream/ includes no widget header and its library links no widget
# library. Usage:
#   layers-test.sh <source folder> [<file naming what kvr_stream links> [<widget header folder>...]]
set -uo pipefail
src=$1/src
links=${2:-}
shift $(($# < 2 ? $# : 2))
failures=0

# Folder, then the folders it must not include.
above_link="sim settings calibration scope logging update dialogs stream live wheel scripting app"
rules=(
  "core:platform widgets link $above_link"
  "platform:widgets link $above_link"
  "widgets:link $above_link"
  "link:$above_link"
  "sim:settings calibration scope logging update stream live wheel scripting app"
  "settings:sim calibration scope logging update stream live wheel scripting app"
  "calibration:stream live wheel scripting app"
  "scope:stream live wheel scripting app"
  "logging:stream live wheel scripting app"
  "update:stream live wheel scripting app"
  "dialogs:stream live wheel scripting app"
  "stream:live wheel scripting app"
  "live:wheel scripting app"
  "wheel:scripting app"
  "scripting:live wheel app"
)
for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  [ -d "$src/$folder" ] || continue
  for above in ${rule#*:}; do
    while IFS= read -r hit; do
      echo "$hit: $folder/ includes $above/, a floor above it" >&2
      failures=$((failures + 1))
    done < <(grep -rn "#include \"$above/" "$src/$folder" --include='*.h' --include='*.cpp' | sed "s|^$src/||")
  done
done

# stream/ includes none of the folders that hold windows.
for windows in widgets dialogs link/ui; do
  while IFS= read -r hit; do
    echo "$hit: stream/ includes $windows/, which holds windows; it runs without windows" >&2
    failures=$((failures + 1))
  done < <(grep -rn "#include \"$windows/" "$src/stream" --include='*.h' --include='*.cpp' | sed "s|^$src/||")
done

# stream/ includes no header of a widget library (QtWidgets, QtOpenGLWidgets, QtPrintSupport,
# QCustomPlot), by its bare name or with its module folder.
for folder in "$@"; do
  [ -d "$folder" ] || { echo "no widget header folder $folder" >&2; failures=$((failures + 1)); continue; }
  module=$(basename "$folder")
  while IFS= read -r hit; do
    header=$(sed -n 's|.*#include *<\(.*\)>.*|\1|p' <<<"${hit#*:*:}")
    header=${header#"$module"/}
    if [ -n "$header" ] && [ -e "$folder/$header" ]; then
      echo "$(cut -d: -f1-2 <<<"$hit"): stream/ includes the widget header <$header> ($module); it runs without windows" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -rn "#include *<" "$src/stream" --include='*.h' --include='*.cpp' | sed "s|^$src/||")
done
while IFS= read -r hit; do
  echo "$hit: stream/ includes the widget header qcustomplot.h; it runs without windows" >&2
  failures=$((failures + 1))
done < <(grep -rni "#include *[<\"]qcustomplot" "$src/stream" --include='*.h' --include='*.cpp' | sed "s|^$src/||")

# kvr_stream links no widget library, directly or through the libraries below it.
if [ -n "$links" ]; then
  while IFS= read -r library; do
    echo "kvr_stream links $library, a widget library; the streaming engine runs without windows" >&2
    failures=$((failures + 1))
  done < <(grep -E '^(Qt6::(Widgets|OpenGLWidgets|PrintSupport)|QCustomPlot.*)$' "$links")
fi

[ "$failures" -eq 0 ] && echo "every include goes down or sideways; the streaming engine needs no widgets"
exit $((failures > 0))
