#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from the data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh release
cd data
exec ../build/kesgame -cwd "$@"
