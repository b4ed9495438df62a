#!/usr/bin/env bash
# Builds the audio library's tests and the worker pool's with ThreadSanitizer (build-tsan/, a
# project of its own in tests/oalwrapper/tsan/) and runs them headless with the suppressions in
# tests/oalwrapper/tsan.supp (DISPLAY and WAYLAND_DISPLAY cleared, whatever desktop the shell
# belongs to). Fails on any test failure or data race. Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
unset DISPLAY WAYLAND_DISPLAY
cmake -S tests/oalwrapper/tsan -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-tsan -j "$(nproc)"
# ThreadSanitizer needs its fixed memory layout: with enough address randomisation (newer kernels)
# a mapping can land where it wants its shadow memory, and a run then dies at random.
fixed_layout=()
if setarch "$(uname -m)" -R true 2>/dev/null; then fixed_layout=(setarch "$(uname -m)" -R); fi
"${fixed_layout[@]}" ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" "$@"
