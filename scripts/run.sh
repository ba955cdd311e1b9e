#!/usr/bin/env bash
# Builds and starts the program on data.mdb in the current folder, creating an empty
# database there first when the folder has none.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
cd "$here"
if [ ! -e data.mdb ]; then
  "$root/build/quillmate-newdb" data.mdb
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: the program runs offscreen (set DISPLAY to see its window)." >&2
  export QT_QPA_PLATFORM=offscreen
fi
exec "$root/build/quillmate"
