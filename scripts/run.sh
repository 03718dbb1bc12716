#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: Varnick with a sample document.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "### no display: running offscreen"
  export QT_QPA_PLATFORM=offscreen
fi
exec build/Varnick.app/Contents/MacOS/Varnick "$@"
