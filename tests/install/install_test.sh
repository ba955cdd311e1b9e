#!/usr/bin/env bash
# install_test.sh BUILD PROBE VERSION: installs the build into a temp DESTDIR and checks the
# installed program: every file in its place, the menu entry and the AppStream metadata
# valid, the manual pages found by man and free of formatting warnings, --help and
# --version on every program, the installed program started offscreen on a sample database
# opening a help topic from share/quillmate/help, and the menu entry's launcher making its
# data folder.
set -euo pipefail
build="$1"
probe="$2"
version="$3"
app_id=example.quillmate.Quillmate
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
for f in bin/quillmate bin/quillmate-run bin/quillmate-newdb bin/quillmate-demo-site \
         bin/quillmate-start share/man/man1/quillmate.1.gz share/man/man1/quillmate-run.1.gz \
         share/quillmate/help/index.html share/applications/$app_id.desktop \
         share/icons/hicolor/scalable/apps/$app_id.svg share/metainfo/$app_id.metainfo.xml; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
[ ! -e "$root/bin/help" ] || fail "help installed beside the programs"

for prog in quillmate quillmate-run quillmate-newdb quillmate-demo-site quillmate-start; do
  out="$("$root/bin/$prog" --version)" || fail "$prog --version ended with $?"
  [ "$out" = "$prog $version" ] || fail "$prog --version says: $out"
  out="$("$root/bin/$prog" --help)" || fail "$prog --help ended with $?"
  grep -q "^usage: $prog" <<<"$out" || fail "$prog --help says: $out"
done

# man finds the installed pages by name, and they format without a warning.
for page in quillmate quillmate-run; do
  found="$(MANPATH="$root/share/man" man -w "$page")" || fail "man does not find $page"
  [ "$found" = "$root/share/man/man1/$page.1.gz" ] || fail "man finds $page at $found"
  warnings="$(MANWIDTH=80 man --warnings -l "$found" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "manual page $page: $warnings"
  MANWIDTH=80 man -l "$found" | grep -q "$version" || fail "manual page $page without the version"
done
# Every program installed in bin/ has its manual page.
for prog in "$root"/bin/*; do
  zgrep -q "^\.B $(basename "$prog")\$" "$root"/share/man/man1/*.1.gz \
    || fail "no manual page shows $(basename "$prog")"
done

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
