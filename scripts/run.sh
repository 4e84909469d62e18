#!/usr/bin/env bash
# The main job: sets up and builds the delivered folder tree, writes the demo
# world, starts the world server on 127.0.0.1:4468, then the launcher from
# the delivered tree (log in with the account demo, password demo). The
# server stops once the launcher and the client it started have ended.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build

dist=build/dist
world=build/world
host=127.0.0.1
port=4468
log=build/world-server.log

if [ -z "${DISPLAY:-}" ]; then
  echo "No display: the launcher and the game need a graphical session (DISPLAY is not set)." >&2
  exit 1
fi

# The world's files, the client program the launcher keeps up to date, and
# a client folder that names the local server.
# Without a sound device the client could not open its mixer: a first
# client.ini then starts with music and sound off (the launcher can turn them on).
sound=0
if [ -d /dev/snd ] || [ -n "${PULSE_SERVER:-}" ] || [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
  sound=1
fi
build/bin/qm_world_gen "$world" --client-program "$dist/Client/client" --client-dir "$dist/Client" --server "$host" --sound "$sound"

build/bin/qm_world_server "$port" "$world" --host "$host" 2>"$log" &
server=$!
stop_server() {
  if kill -0 "$server" 2>/dev/null; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
}
trap stop_server EXIT INT TERM

# Ready once it says where it listens (it ends at once when the port is taken).
for _ in $(seq 1 100); do
  grep -q "world server on" "$log" 2>/dev/null && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "The world server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
echo "World server on $host:$port (its log: $log). Account: demo, password: demo."

# The launcher ends when it starts the client; the server then waits for the
# client to connect and ends when its connection closes.
"$dist/launcher" || true
kill -USR1 "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
trap - EXIT INT TERM
echo "The launcher and the game have ended; the world server has stopped."
