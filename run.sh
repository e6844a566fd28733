#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the user's display.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target veltrim
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: Veltrim is a desktop program and needs one." >&2
  echo "To run it on a virtual display:  xvfb-run -a -s '-screen 0 1280x800x24' build/default/src/app/veltrim" >&2
  exit 1
fi
exec build/default/src/app/veltrim "$@"
