#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, skipping those already
# installed, without asking anything. Must run as root when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ca-certificates
  qt6-base-dev libqt6gui6 libsqlite3-dev libcurl4-openssl-dev libpcre2-dev libssl-dev
  libgtest-dev libcpp-httplib-dev
  qt6-webengine-dev qtkeychain-qt6-dev
  dpkg-dev file desktop-file-utils appstream man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
