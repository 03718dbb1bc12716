#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds
# everything into build/. Works as root and as a user with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config curl file libxml2-utils
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libplist-dev libcups2-dev libxml2-dev libcurl4-openssl-dev libsecret-1-dev libavahi-client-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  dbus gnome-keyring avahi-daemon avahi-utils iproute2
  clang libclang-rt-14-dev ccache
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "### installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"
