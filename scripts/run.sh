#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the print-server simulator on the
# loopback address, then Varnick with the sample document (or the documents given), with a
# command-channel folder and a job folder of this run's own. With a display, Varnick is handed
# the document and a hand-over file, as the launcher writes it, whose destination line points at
# the simulator: the settings window opens and the user presses Print. Without a display the
# scripted direct run sends the documents at once. Either way the command waits until Varnick has
# quit by itself and then shows the jobs that arrived.
#
# --product X200 runs the second sample product instead, the Varnick that the launcher embeds for
# it, whose settings window shows its panes through the tab tree; its destination is the
# simulator's PX200-Press2.
set -euo pipefail
cd "$(dirname "$0")/.."
product=X100
if [ "${1:-}" = "--product" ]; then
  product="${2:-}"
  shift 2 || { echo "### --product needs a product name (X100 or X200)"; exit 2; }
fi
case "$product" in
  X100) varnick=build/Varnick.app/Contents/MacOS/Varnick printer=PX100-Press1 subtype=0 ;;
  X200) varnick="build/Orlick.app/Contents/Resources/VQ Tamsel for X200.app/Contents/MacOS/Varnick"
        printer=PX200-Press2 subtype=2 ;;
  *) echo "### unknown product: $product (X100 or X200)"; exit 2 ;;
esac
./scripts/setup.sh

run_folder=$(mktemp -d "${TMPDIR:-/tmp}/varnick-run.XXXXXX")
jobs_folder="$run_folder/jobs"
mkdir -p "$jobs_folder"
server_log="$run_folder/server.log"
build/tools/print-server/print-server --listen 127.0.0.1:0 --jobs "$jobs_folder" >"$server_log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q 'listening on' "$server_log" && break
  sleep 0.1
done
listening=$(grep -m1 'listening on' "$server_log" || true)
[ -n "$listening" ] || { cat "$server_log"; exit 1; }
address=$(printf '%s' "$listening" | sed -n 's/.*listening on \([^ ,]*\).*/\1/p')
host="${address%:*}"
echo "### $listening (jobs arrive in $jobs_folder)"
export VARNICK_SERVER_HTTP_PORT="${address##*:}"
# A Varnick already running elsewhere must not take this run's request.
export VARNICK_CHANNEL_DIR="$run_folder/channel"
export VARNICK_HANDOVER_DIR="$run_folder"
unset http_proxy HTTP_PROXY

# All six fields: the printer popup shows the destination by its setting name.
destination=$(printf '%s\thttp\t%s\t13\t%s\tPress %s' "$host" "$printer" "$subtype" "$product")
documents=("$@")
[ ${#documents[@]} -gt 0 ] || documents=("$PWD/samples/Sample.pdf")

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  handover="$run_folder/__ZOVA_PRINTER_LIST__$(date +%Y%m%d%H%M%S)0"
  (umask 077 && printf '%s' "$destination" >"$handover")
  echo "### the settings window opens: press Print"
  "$varnick" "$handover" "${documents[@]}" || true
else
  echo "### no display: the scripted direct run, offscreen"
  QT_QPA_PLATFORM=offscreen "$varnick" --drop-files --direct --passPrintOrderDlg --printer "$destination" -- \
    "${documents[@]}" || true
fi

shopt -s nullglob
arrived=("$jobs_folder"/job-*)
if [ ${#arrived[@]} -eq 0 ]; then
  echo "### no job arrived at the print server"
  exit 1
fi
for job in "${arrived[@]}"; do
  echo "### job in $job"
  echo "printer: $(cat "$job/printer" 2>/dev/null)"
  echo "ticket:"
  cat "$job/ticket" 2>/dev/null || true
  echo
done
