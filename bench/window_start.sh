#!/usr/bin/env bash
# How soon a windowed start puts its first frame on screen, on a virtual X display: the median of
# five starts with a fresh data folder, from the game's own "first frame on screen" line.
# Usage: window_start.sh GAME_BINARY
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in 1 2 3 4 5; do
    rm -rf "$work/saves"
    timeout 20 xvfb-run -a "$game" --data-dir "$work/saves" --frames 30 2>&1 |
        sed -n 's/.*first frame on screen \([0-9]*\) ms after start.*/\1/p'
done | sort -n | sed -n 3p | sed 's/^/windowed first frame (median of 5) ms: /'
