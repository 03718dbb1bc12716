#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the print-server simulator on the
# loopback address, and Varnick with the sample document. The simulator stops when Varnick ends.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "### no display: running offscreen"
  export QT_QPA_PLATFORM=offscreen
fi

jobs_folder="$PWD/build/print-server-jobs"
mkdir -p "$jobs_folder"
server_log="$jobs_folder/server.log"
build/tools/print-server/print-server --listen 127.0.0.1:0 --jobs "$jobs_folder" >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q 'listening on' "$server_log" && break
  sleep 0.1
done
listening=$(grep -m1 'listening on' "$server_log" || true)
[ -n "$listening" ] || { cat "$server_log"; exit 1; }
echo "### $listening (jobs arrive in $jobs_folder)"
export VARNICK_SERVER_HTTP_PORT="${listening##*:}"

build/Varnick.app/Contents/MacOS/Varnick "${@:-$PWD/samples/Sample.pdf}"
