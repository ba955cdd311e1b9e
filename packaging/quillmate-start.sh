#!/bin/sh
# Starts Quillmate from the desktop menu. The program opens data.mdb in its current folder,
# so it runs in the user's own data folder, where an empty database is made the first time.
set -e
dir="${XDG_DATA_HOME:-$HOME/.local/share}/quillmate"
mkdir -p "$dir"
cd "$dir"
bindir="$(dirname "$(readlink -f "$0")")"
if [ ! -e data.mdb ]; then
  "$bindir/quillmate-newdb" data.mdb >/dev/null
fi
exec "$bindir/quillmate"
