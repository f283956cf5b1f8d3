#!/usr/bin/env bash
# Plays level 6 with level6_play.script in a fresh data folder whose store opens the first six
# levels, leaves its screenshots in OUT_DIR, and says what the play recorded.
# Usage: level6_play.sh GAME_BINARY SCRIPT [OUT_DIR]
set -euo pipefail
game=$(realpath "$1") script=$(realpath "$2") out=${3:-$(mktemp -d)}
mkdir -p "$out/saves"
rm -f "$out/saves/store.db"*
sqlite3 "$out/saves/store.db" \
    "CREATE TABLE entries (key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL);
     INSERT INTO entries VALUES ('MyGame18', 'text', '6');"
cd "$out"
"$game" --headless --data-dir "$out/saves" --script "$script" >/dev/null
# Class 2 plays level 6: its best stars are slot 1, its best score slot 28.
python3 - <<'PY'
import json
store = json.load(open("store.json"))
slot = lambda n: store.get(f"MyGame{n}", {}).get("value", "0")
print(f"level 6: best stars {slot(1)}, best score {slot(28)}")
PY
echo "screenshots in $out"
