#!/usr/bin/env bash
# Runs the game in a real window on a virtual X display for 180 frames with a fresh data folder,
# and checks that it built the main menu without an error, saved its first-run values and exited 0.
# Usage: window_smoke.sh GAME_BINARY
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log

status=0
timeout 20 xvfb-run -a "$game" --data-dir "$work/saves" --frames 180 2>"$log" || status=$?
cat "$log"
fail() {
    echo "FAIL $*"
    exit 1
}
[ "$status" -eq 0 ] || fail "the windowed game exited with status $status"
grep -q "host: the main menu is on screen" "$log" || fail "the main menu was not built"
if grep -q "^\[error\]" "$log"; then fail "errors were logged"; fi

# The saves it wrote, read back by the game itself.
printf 'dump store store.json\n' >"$work/dump.script"
(cd "$work" && "$game" --headless --data-dir "$work/saves" --script dump.script 2>>"$log")
grep -q '"isXMLFileExist"' "$work/store.json" || fail "no first-run values were saved"
echo "the window showed the main menu and closed cleanly"
