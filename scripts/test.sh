#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under CTest, without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
