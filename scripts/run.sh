#!/usr/bin/env bash
# The main job: sets up, builds the delivered folder tree and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
echo "Built the delivered tree in build/dist: the launcher beside Client/client."
echo "The local world server and the launcher's window are not ready yet."
