#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under CTest, without a display; then
# builds the whole tree with clang too (AddressSanitizer and UndefinedBehaviorSanitizer), runs
# every fuzz target for a short while and runs the whole suite again in that tree, where a
# sanitizer report fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
cd ..
./scripts/fuzz.sh --whole-tree 20
# The test over every installed PPD file reads thousands of files through libcups, which is
# not instrumented: it stays with the first tree. So do the PAM checks: the password module calls
# crypt() from a library loaded after start, whose interceptor the address sanitizer then leaves
# without a real function.
cd build-fuzz
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 --exclude-regex '^(InstalledPpdFiles|PamCheck)\.'
