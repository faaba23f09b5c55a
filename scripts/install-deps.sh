#!/usr/bin/env bash
# Installs the Debian 12 packages the suite needs to build, run and test.
# Does nothing when everything is present; uses sudo only when not root.
# Also installs the suite's font mapping where fontconfig reads it.
set -euo pipefail

packages=(
  # build
  cmake ninja-build make g++ pkg-config qt6-base-dev libsqlite3-dev libreoffice-dev libgtest-dev libcrypt-dev
  # build: the operation manual (Markdown to HTML, HTML to PDF)
  python3-markdown weasyprint
  # build: the manual's picture of a report (pdftoppm)
  poppler-utils
  # run: the full Calc package (the -nogui build cannot print and crashes on visible loads)
  libreoffice-calc libreoffice-core fonts-noto-cjk fontconfig qt6-qpa-plugins libqt6printsupport6 cups-client
  # run: Qt's own dialogs and menus in Japanese (qtbase_ja.qm)
  qt6-translations-l10n
  # run: the desktop's opener for documents and web pages
  xdg-utils
  # test only
  xvfb xauth xdotool python3-xlrd python3-xlwt sqlite3
  # test only: the launchers (gio launch, desktop-file-validate) and the version check's certificates
  libglib2.0-bin desktop-file-utils openssl
  # the launcher benchmark watches the X server through xcb
  libxcb1-dev
  # the big-book benchmark drives the engine alone from Python
  python3-uno
  # the formatting check: the style is fixed for this version
  clang-format-14
)

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

# One look at the package database for all of them: a second start of
# ./run.sh waits for nothing else.
declare -A installed=()
while IFS=$'\t' read -r name state; do
  [ "$state" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The font names of the suite's windows map to the Noto CJK faces. System-wide,
# because the spreadsheet engine, a program of its own, reads the same mapping
# when it lays out and prints the user's workbooks.
top=$(cd "$(dirname "$0")/.." && pwd)
alias_conf=35-kxsuite-ms-fonts.conf
if ! cmp -s "$top/share/fontconfig/$alias_conf" "/etc/fonts/conf.d/$alias_conf"; then
  echo "Installing the font mapping /etc/fonts/conf.d/$alias_conf"
  "${sudo[@]}" install -m 0644 "$top/share/fontconfig/$alias_conf" "/etc/fonts/conf.d/$alias_conf"
fi
