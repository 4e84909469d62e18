#!/usr/bin/env bash
# The room check: the tree as it is depends one way; so does a copy of it
# with nothing beside it, where an include going down keeps it so, while one
# include going up (the ground reaching the top of the program) or a folder
# that is no room makes the check fail and name what is wrong.
#   rooms_test.sh <repo root>
set -euo pipefail
repo="$(cd "$1" && pwd)"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

echo "-- the tree as it is"
python3 "$repo/scripts/room_check.py" "$repo" | tee "$tmp/out"
grep -q '^one way, ground first: keys < shared < client/sprites < .* < launcher$' "$tmp/out"

echo "-- the README's layout table lists the same order"
readme_order=$(sed -n 's/^| `\([a-z/]*\)` |.*/\1/p' "$repo/README.md" | sed 's#/$##' \
  | sed '/^launcher$/q' | paste -sd '<' | sed 's/</ < /g')
echo "$readme_order"
grep -qxF "one way, ground first: $readme_order" "$tmp/out"

# A copy of the rooms and the checker alone (no build folders, nothing
# beside it), to change one include in.
copy="$tmp/alone/repo"
mkdir -p "$copy"
for d in client launcher shared keys scripts; do cp -r "$repo/$d" "$copy/$d"; done
cd "$copy"

echo "-- the copy, from its own root"
python3 scripts/room_check.py > "$tmp/out"
diff <(grep '^one way' "$tmp/out") <(python3 "$repo/scripts/room_check.py" "$repo")

echo "-- an include going down"
echo '#include "client/state/game_state.h"' >> client/game/startup.cpp
python3 scripts/room_check.py .

echo "-- an include going up"
echo '#include "client/game/startup.h"' >> client/state/game_state.h
if python3 scripts/room_check.py . > "$tmp/out"; then
  cat "$tmp/out"
  echo "FAIL: an include from client/state up to client/game passed the check" >&2
  exit 1
fi
cat "$tmp/out"
grep -qx 'an include going up ties client/state and client/game: client/state/game_state.h -> client/game/startup.h' "$tmp/out"
! grep -q '^one way' "$tmp/out"

echo "-- a folder that is no room"
sed -i '$d' client/state/game_state.h
python3 scripts/room_check.py . >/dev/null
mkdir client/extra && echo 'int f();' > client/extra/f.h
if python3 scripts/room_check.py . > "$tmp/out"; then
  echo "FAIL: a source folder outside the order of rooms passed the check" >&2
  exit 1
fi
grep -qx 'client/extra/f.h: client/extra is not in the order of rooms' "$tmp/out"
echo "ok"
