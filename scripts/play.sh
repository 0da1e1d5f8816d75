#!/bin/sh
# Installs what is missing, builds the game and starts it: in a window where there is a display,
# otherwise the headless autoplay demo, which prints its summary.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target wavecity
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/wavecity "$@"
else
    exec build/release/wavecity --headless --autoplay "$@"
fi
