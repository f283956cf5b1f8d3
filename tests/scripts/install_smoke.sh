#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed game from a folder far from the
# sources, so it can only find its assets beside itself.
# Usage: install_smoke.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/tidytherapy share/applications/tidytherapy.desktop share/icons/hicolor/256x256/apps/tidytherapy.png \
    share/tidytherapy/assets/levelData.xml; do
    [ -e "$work/prefix/$f" ] || { echo "FAIL: $f was not installed"; exit 1; }
done
printf 'wait 1\nshot menu.png\n' >"$work/run.script"
cd "$work"
"$work/prefix/bin/tidytherapy" --headless --size 480x854 --data-dir "$work/saves" --script "$work/run.script"
[ -s "$work/menu.png" ] || { echo "FAIL: the installed game took no screenshot"; exit 1; }
echo "installed game ran from $work/prefix"
