#!/usr/bin/env bash
# install_test.sh BUILD PROBE: installs the build into a temp DESTDIR and checks the
# installed program: every file in its place, the menu entry and the AppStream metadata
# valid, the installed program started offscreen on a sample database opening a help topic
# from share/quillmate/help, and the menu entry's launcher making its data folder.
set -euo pipefail
build="$1"
probe="$2"
app_id=example.quillmate.Quillmate
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
for f in bin/quillmate bin/quillmate-newdb bin/quillmate-demo-site bin/quillmate-start \
         share/quillmate/help/index.html share/applications/$app_id.desktop \
         share/icons/hicolor/scalable/apps/$app_id.svg share/metainfo/$app_id.metainfo.xml; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
[ ! -e "$root/bin/help" ] || fail "help installed beside the programs"

desktop-file-validate "$root/share/applications/$app_id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/$app_id.metainfo.xml" \
  || fail "AppStream metadata"

run_probe() {  # run_probe OUT COMMAND...: the command with the probe loaded, offscreen
  local out="$1"; shift
  QT_QPA_PLATFORM=offscreen QM_PROBE_OUT="$out" LD_PRELOAD="$probe" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" timeout 120 "$@" \
    || fail "the program ended with $? ($*)"
  grep -qx "result=help" "$out" || fail "no help window: $(cat "$out" 2>/dev/null)"
  grep -qx "source=$root/share/quillmate/help/index.html" "$out" \
    || fail "help topic not taken from the share folder: $(cat "$out")"
}

# The installed program, in a folder holding a sample database.
mkdir "$work/run"
(cd "$work/run" && "$root/bin/quillmate-newdb" --sample data.mdb >/dev/null)
(cd "$work/run" && run_probe "$work/probe1.txt" "$root/bin/quillmate")
title="$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$root/share/quillmate/help/index.html" | head -1)"
grep -qxF "title=$title" "$work/probe1.txt" || fail "help title: $(cat "$work/probe1.txt")"

# The menu entry's command: makes the data folder and an empty database, then starts.
(cd / && XDG_DATA_HOME="$work/xdg" run_probe "$work/probe2.txt" "$root/bin/quillmate-start")
[ -s "$work/xdg/quillmate/data.mdb" ] || fail "quillmate-start made no data.mdb"
echo "installed program and its help: OK"
