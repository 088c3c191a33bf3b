#!/usr/bin/env bash
# The floors of the program run one way: a folder never includes a folder above it.
#   core <- platform <- widgets <- link <- sim <- session; settings, calibration, scope,
#   logging, update <- stream <- live, wheel, scripting <- app
# (dialogs serve every window and sit below the app too). The streaming engine and the
# recorded sessions also run without windows: stream/ and session/ include no widget
# header and their libraries link no widget library. Usage:
#   layers-test.sh <source folder> [<file of "library linked" lines for kvr_stream and
#   kvr_session> [<widget header folder>...]]
set -uo pipefail
src=$1/src
links=${2:-}
shift $(($# < 2 ? $# : 2))
failures=0

# Folder, then the folders it must not include.
above_link="sim session settings calibration scope logging update dialogs stream live wheel scripting app"
rules=(
  "core:platform widgets link $above_link"
  "platform:widgets link $above_link"
  "widgets:link $above_link"
  "link:$above_link"
  "sim:session settings calibration scope logging update stream live wheel scripting app"
  "session:settings calibration scope logging update dialogs stream live wheel scripting app"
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

# stream/ and session/ include none of the folders that hold windows.
for headless in stream session; do
  [ -d "$src/$headless" ] || continue
  for windows in widgets dialogs link/ui; do
    while IFS= read -r hit; do
      echo "$hit: $headless/ includes $windows/, which holds windows; it runs without windows" >&2
      failures=$((failures + 1))
    done < <(grep -rn "#include \"$windows/" "$src/$headless" --include='*.h' --include='*.cpp' | sed "s|^$src/||")
  done

  # No header of a widget library (QtWidgets, QtOpenGLWidgets, QtPrintSupport,
  # QCustomPlot), by its bare name or with its module folder.
  for folder in "$@"; do
    [ -d "$folder" ] || { echo "no widget header folder $folder" >&2; failures=$((failures + 1)); continue; }
    module=$(basename "$folder")
    while IFS= read -r hit; do
      header=$(sed -n 's|.*#include *<\(.*\)>.*|\1|p' <<<"${hit#*:*:}")
      header=${header#"$module"/}
      if [ -n "$header" ] && [ -e "$folder/$header" ]; then
        echo "$(cut -d: -f1-2 <<<"$hit"): $headless/ includes the widget header <$header> ($module); it runs without windows" >&2
        failures=$((failures + 1))
      fi
    done < <(grep -rn "#include *<" "$src/$headless" --include='*.h' --include='*.cpp' | sed "s|^$src/||")
  done
  while IFS= read -r hit; do
    echo "$hit: $headless/ includes the widget header qcustomplot.h; it runs without windows" >&2
    failures=$((failures + 1))
  done < <(grep -rni "#include *[<\"]qcustomplot" "$src/$headless" --include='*.h' --include='*.cpp' | sed "s|^$src/||")
done

# kvr_stream and kvr_session link no widget library, directly or through the libraries
# below them.
if [ -n "$links" ]; then
  while read -r owner library; do
    echo "$owner links $library, a widget library; it runs without windows" >&2
    failures=$((failures + 1))
  done < <(grep -E '^[^ ]+ (Qt6::(Widgets|OpenGLWidgets|PrintSupport)|QCustomPlot.*)$' "$links")
fi

[ "$failures" -eq 0 ] && echo "every include goes down or sideways; the streaming engine and the sessions need no widgets"
exit $((failures > 0))
