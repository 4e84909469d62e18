#!/usr/bin/env bash
# The room check: the tree as it is depends one way, an include going down
# keeps it so, and one include going up (the ground reaching the top of the
# program) makes the check fail and name the rooms it ties.
#   rooms_test.sh <repo root> <room_cycles.py>
set -euo pipefail
repo="$1"
checker="$2"
if [ ! -f "$checker" ]; then
  echo "FAIL: the room checker $checker is missing" >&2
  exit 1
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

echo "-- the tree as it is"
python3 "$checker" "$repo" | tee "$tmp/out"
grep -q '^one way, ground first:' "$tmp/out"

# A copy of the rooms only (no build folders), to change one include in.
for d in client launcher shared keys; do cp -r "$repo/$d" "$tmp/$d"; done

echo "-- an include going down"
echo '#include "client/state/game_state.h"' >> "$tmp/client/game/startup.cpp"
python3 "$checker" "$tmp"

echo "-- an include going up"
echo '#include "client/game/startup.h"' >> "$tmp/client/state/game_state.h"
if python3 "$checker" "$tmp" > "$tmp/out"; then
  cat "$tmp/out"
  echo "FAIL: an include from client/state up to client/game passed the check" >&2
  exit 1
fi
cat "$tmp/out"
grep -q 'rooms that reach each other:.*client/game.*client/state' "$tmp/out"
grep -q 'client/state/game_state.h -> client/game/startup.h' "$tmp/out"
echo "ok"
