#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under CTest, without a display; then
# builds the whole tree with clang too and runs every fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
cd ..
./scripts/fuzz.sh --whole-tree 20
