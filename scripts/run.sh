#!/usr/bin/env bash
# The main job: sets up and builds only what it runs (the client, the
# launcher, the world server and the demo world's generator), writes the demo
# world, starts the world server on 127.0.0.1:4468, then the launcher from
# the delivered tree (log in with the account demo, password demo). It ends
# as soon as the game ends; Ctrl+C stops the launcher, the game and the
# server it started.
set -euo pipefail
cd "$(dirname "$0")/.."

dist=build/dist
world=build/world
host=127.0.0.1
port=4468
log=build/world-server.log
build_log=build/run-build.log

step() { echo "== $*"; }

if [ -z "${DISPLAY:-}" ]; then
  echo "No display: the launcher and the game need a graphical session (DISPLAY is not set)." >&2
  exit 1
fi

step "Installing the Debian packages the build needs, if any are missing"
bash scripts/setup.sh

step "Configuring the build in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# make's lines go to the log; the terminal keeps one line that says which
# program is being built and how far (the percentage make prints for it).
targets=(client launcher qm_world_server qm_world_gen)
show_progress() {
  local label=$1 line shown=""
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$build_log"
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]] && [ "${BASH_REMATCH[1]}" != "$shown" ]; then
      shown=${BASH_REMATCH[1]}
      printf '\r   %-32s %3d%%' "$label" "$shown"
    fi
  done
}
build_programs() {
  local i=0 target
  for target in "${targets[@]}"; do
    i=$((i + 1))
    printf '\r   %-32s %3d%%' "$target ($i of ${#targets[@]})" 0
    cmake --build build -j "$(nproc)" --target "$target" 2>&1 | show_progress "$target ($i of ${#targets[@]})" || return 1
  done
  printf '\r   %-32s %3d%%\n' "all ${#targets[@]} built" 100
}

step "Building the client, the launcher, the world server and its generator (details: $build_log)"
mkdir -p build
: >"$build_log"
if ! build_programs; then
  echo
  tail -n 40 "$build_log" >&2
  echo "The build failed; the whole output is in $build_log." >&2
  exit 1
fi

# The client program the launcher starts, as the kernel names it, and the
# running copies of it (started by the launcher), found in one pass.
client_bin="$(cd "$dist/Client" && pwd -P)/client"
client_pattern=$(printf '%s' "$client_bin" | sed 's/[][*?\\]/\\&/g')
client_pids() {
  find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$client_pattern" 2>/dev/null | cut -d/ -f3 || true
}

server=""
launcher=""
stop_all() {
  if [ -n "$launcher" ] && kill -0 "$launcher" 2>/dev/null; then
    kill "$launcher" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
  fi
  local pid
  for pid in $(client_pids); do kill "$pid" 2>/dev/null || true; done
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
}
trap stop_all EXIT
trap 'echo; step "Interrupted: stopping the launcher, the game and the world server"; exit 130' INT TERM

# The world's files, the client program the launcher keeps up to date, and
# a client folder that names the local server.
# Without a sound device the client could not open its mixer: a first
# client.ini then starts with music and sound off (the launcher can turn them on).
step "Writing the demo world ($world) and the client folder ($dist/Client)"
sound=0
if [ -d /dev/snd ] || [ -n "${PULSE_SERVER:-}" ] || [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
  sound=1
fi
build/bin/qm_world_gen "$world" --client-program "$dist/Client/client" --client-dir "$dist/Client" --server "$host" --sound "$sound" >/dev/null

step "Starting the world server on $host:$port (its log: $log)"
build/bin/qm_world_server "$port" "$world" --host "$host" 2>"$log" &
server=$!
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

step "Opening the launcher: log in with the account demo, password demo"
"$dist/launcher" &
launcher=$!
wait "$launcher" || true
launcher=""

# The launcher ends when it starts the game; the game runs until the player
# quits. A launcher closed without starting it leaves no game to wait for.
game=""
started=$SECONDS
while [ $((SECONDS - started)) -lt 5 ]; do
  game=$(client_pids)
  game=${game%%$'\n'*}
  [ -n "$game" ] && break
  sleep 0.1
done
if [ -n "$game" ]; then
  step "Playing: the game runs until you quit it (Ctrl+C stops everything)"
  while kill -0 "$game" 2>/dev/null; do sleep 0.2; done
fi

step "Stopping the world server"
stop_all
server=""
trap - EXIT INT TERM
echo "The launcher and the game have ended; the world server has stopped."
