#!/usr/bin/env bash
# Builds the application (release preset) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --run
cmake --preset release >/dev/null
cmake --build --preset release

app=build/release/src/app/wavecrate
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display to open a window on: run it under a virtual X server with 'xvfb-run -a -s \"-screen 0 1280x800x24\" $app'." >&2
    exit 1
fi
exec "$app" "$@"
