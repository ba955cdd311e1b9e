#!/usr/bin/env bash
# Builds what it starts (the program, the database tool, the demo site and the help with its
# pictures), starts the demo site in the background, and starts the program on data.mdb in
# the current folder. A folder without data.mdb gets one with the sample data for the demo
# site. The demo site ends when the program ends.
# run.sh --print-targets: lists the build targets and ends (the tests check the list).
set -euo pipefail

targets=(quillmate quillmate-newdb quillmate-demo-site qm_help)
if [ "${1:-}" = "--print-targets" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi

here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"

# A desktop session provides a private folder for the runtime files of its programs (the
# build runs one to take the help's pictures); a bare shell may not, and Qt would warn.
runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime="$(mktemp -d "${TMPDIR:-/tmp}/quillmate-runtime-XXXXXX")"
  chmod 0700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
fi
demo_pid=""
cleanup() {
  if [ -n "$demo_pid" ]; then
    kill "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
  fi
  if [ -n "$runtime" ]; then rm -rf "$runtime"; fi
}
trap cleanup EXIT

if [ -x "$root/build/quillmate" ]; then
  echo "Updating the program in build/ (seconds when nothing changed), then starting it."
else
  echo "Building the program, the demo site and the help into build/, then starting them." \
       "The first build takes about 2 minutes on two processor cores."
fi
bash "$root/scripts/build.sh" "${targets[@]}"
cd "$here"

port=8480
"$root/build/quillmate-demo-site" "$port" &
demo_pid=$!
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
