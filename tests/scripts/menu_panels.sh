#!/usr/bin/env bash
# Runs menu_panels.script headless and checks what each of its tree dumps shows.
# Usage: menu_panels.sh GAME_BINARY SCRIPT
set -euo pipefail
game=$1 script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$game" --headless --data-dir "$work/saves" --script "$script"

failures=0
count() { grep -c "$1" "$2" || true; }
# expect DUMP SETTINGS ABOUT EXIT: how many settings panels, about panels and exit dialogs it shows.
expect() {
    local dump=$1 got
    got="$(count '"class": "GameSetupLayer"' "$dump") $(count '"class": "GameAboutLayer"' "$dump")"
    got+=" $(count '"tag": 10055' "$dump")"
    if [ "$got" != "$2 $3 $4" ]; then
        echo "FAIL $dump: settings, about, exit dialog: expected $2 $3 $4, got $got"
        failures=$((failures + 1))
    fi
}
expect menu.json 0 0 0
expect settings.json 1 0 0
expect settings-closed.json 0 0 0
expect about.json 0 1 0
expect about-closed.json 0 0 0
expect exit.json 0 0 1
expect exit-closed.json 0 0 0
if [ -e after-exit.json ]; then
    echo "FAIL the game went on after its exit was confirmed"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "every panel of the main menu opened and closed"
exit $((failures > 0))
