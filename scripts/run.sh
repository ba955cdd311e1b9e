#!/usr/bin/env bash
# Builds, starts the demo site in the background, and starts the program on data.mdb in the
# current folder. A folder without data.mdb gets one with the sample data for the demo
# site. The demo site ends when the program ends.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
cd "$here"

port=8480
"$root/build/quillmate-demo-site" "$port" &
demo_pid=$!
trap 'kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true' EXIT
sleep 0.5
if ! kill -0 "$demo_pid" 2>/dev/null; then
  echo "The demo site did not start (is port $port in use?); the program starts without it." >&2
fi

if [ ! -e data.mdb ]; then
  echo "No data.mdb in $here: creating one with the sample data for the demo site" \
       "(http://127.0.0.1:$port/)."
  "$root/build/quillmate-newdb" --sample data.mdb
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: the program runs offscreen (set DISPLAY to see its window)." >&2
  export QT_QPA_PLATFORM=offscreen
fi
"$root/build/quillmate"
