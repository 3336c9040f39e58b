#!/usr/bin/env bash
# Installs what the game needs, builds it (incrementally) and starts it.
# Extra arguments go to the game, for example: bash scripts/play.sh --scene HcGame_Port
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target island-patrol
exec ./build/release/app/island-patrol "$@"
