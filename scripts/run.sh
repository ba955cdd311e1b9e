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
exec "$root/build/quillmate"
