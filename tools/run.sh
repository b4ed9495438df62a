#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from the data folder.
#   tools/run.sh [-j JOBS] [game arguments...]
# JOBS is the number of parallel compile jobs (default: one per processor). The first run builds
# the whole program, which takes a while (see the README); later runs build only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
case "${1:-}" in
  -j) jobs=${2:-}; shift $(( $# >= 2 ? 2 : 1 )) ;;
  -j*) jobs=${1#-j}; shift ;;
  --jobs=*) jobs=${1#--jobs=}; shift ;;
esac
case "$jobs" in
  ''|*[!0-9]*|0) echo "tools/run.sh: the job count must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac

# The game needs a window: without a display it would start with nothing to show.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "tools/run.sh: no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Run it in a desktop session, or over 'ssh -X'; tools/build.sh release builds without starting." >&2
  exit 1
fi

bash tools/setup.sh
if [ -x build/kesgame ]; then
  echo "tools/run.sh: building what changed, with $jobs jobs"
else
  echo "tools/run.sh: first build of the whole program with $jobs jobs; this takes a while" \
       "(about 5 minutes on a free 8-core machine, four times that on two cores, longer on a busy one)"
fi
bash tools/build.sh release "$jobs"
cd data
exec ../build/kesgame -cwd "$@"
