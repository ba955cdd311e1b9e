#!/usr/bin/env bash
# package_test.sh BUILD: makes the Debian package with cpack and checks its contents and
# that its dependencies were taken from the linked libraries.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >/dev/null) \
  || fail "cpack"
deb="$(ls "$work"/out/quillmate_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6gui6 libsqlite3-0 libcurl4 libpcre2-8-0 libcpp-httplib0.11 \
           ca-certificates; do
  [[ "$depends" == *"$lib"* ]] || fail "no dependency on $lib: $depends"
done
contents="$(dpkg-deb -c "$deb")"
for f in ./usr/bin/quillmate ./usr/bin/quillmate-run ./usr/bin/quillmate-newdb \
         ./usr/bin/quillmate-demo-site ./usr/share/man/man1/quillmate.1.gz \
         ./usr/share/man/man1/quillmate-run.1.gz ./usr/share/quillmate/help/index.html ./usr/share/applications/example.quillmate.Quillmate.desktop; do
  grep -q " $f\$" <<<"$contents" || fail "not in the package: $f"
done
echo "package: $(basename "$deb"): OK"
