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
timeout 20 xvfb-run -a "$game" --data-dir "$work/saves" --frames 180 --screenshot "$work/window.png" 2>"$log" || status=$?
cat "$log"
fail() {
    echo "FAIL $*"
    exit 1
}
[ "$status" -eq 0 ] || fail "the windowed game exited with status $status"
grep -q "host: the main menu is on screen" "$log" || fail "the main menu was not built"
if grep -q "^\[error\]" "$log"; then fail "errors were logged"; fi
# The window's last frame: a PNG with a picture in it (a blank 360x640 frame packs to a few KB).
[ "$(head -c 8 "$work/window.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no screenshot of the window"
[ "$(stat -c %s "$work/window.png")" -gt 20000 ] || fail "the window's frame looks blank"

# The saves it wrote, read back by the game itself.
printf 'dump store store.json\n' >"$work/dump.script"
(cd "$work" && "$game" --headless --data-dir "$work/saves" --script dump.script 2>>"$log")
grep -q '"isXMLFileExist"' "$work/store.json" || fail "no first-run values were saved"
echo "the window showed the main menu and closed cleanly"
