#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs to build, run and test.
# Does nothing when everything is present; uses sudo only when not root.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config qt6-base-dev libsqlite3-dev libreoffice-dev libgtest-dev libcrypt-dev
  # run: the full Calc package (the -nogui build cannot print and crashes on visible loads)
  libreoffice-calc libreoffice-core fonts-noto-cjk qt6-qpa-plugins libqt6printsupport6 cups-client
  # run: the desktop's opener for documents and web pages
  xdg-utils
  # test only
  xvfb xauth python3-xlrd poppler-utils sqlite3
  # the formatting check: the style is fixed for this version
  clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
