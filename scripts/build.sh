#!/usr/bin/env bash
# build.sh [TARGET...]: installs what is missing, then configures (once) and builds into
# build/ with Ninja: the given targets, or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ ! -f build/build.ninja ]; then
  # Only warnings and errors, also when the build configures again: the status lines of the
  # library searches include optional packages that are not needed ("Could NOT find XKB")
  # and read like errors.
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_MESSAGE_LOG_LEVEL=NOTICE
fi
if [ $# -gt 0 ]; then
  cmake --build build -j "$(nproc)" --target "$@"
else
  cmake --build build -j "$(nproc)"
fi
