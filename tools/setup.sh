#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Only missing packages are installed, so a prepared machine pays nothing.
#   tools/setup.sh        build and run dependencies
#   tools/setup.sh test   also what the tests and fuzzers use
#   tools/setup.sh assets also what the asset generators under tools/ use
#   tools/setup.sh bench  also the reference programs the benchmarks time
set -euo pipefail

pkgs=(build-essential cmake ninja-build pkg-config
      libsdl2-dev libsdl2-image-dev
      libgl-dev libglu1-mesa-dev libgl1-mesa-dri libepoxy-dev
      libopenal-dev libvorbis-dev
      angelscript-dev libtinyxml-dev libbullet-dev)
if [ "${1:-}" = "test" ]; then
  # The data-set test regenerates the game's data with the asset generators; the message box's
  # test shows a real box on a virtual display (Xvfb), whose text needs the X fonts.
  pkgs+=(doctest-dev clang lld libclang-rt-14-dev xvfb xfonts-base sox vorbis-tools alsa-utils sound-theme-freedesktop
         python3-pil python3-numpy fonts-dejavu-core)
fi
if [ "${1:-}" = "bench" ]; then
  pkgs+=(libassimp-dev python3 sox vorbis-tools)
fi
if [ "${1:-}" = "assets" ]; then
  pkgs+=(python3-pil python3-numpy fonts-dejavu-core vorbis-tools)
fi

# One query for all packages: asking dpkg about each in turn costs seconds on every start.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${pkgs[@]}" 2>/dev/null || true)
missing=()
for p in "${pkgs[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
