#!/usr/bin/env bash
# Installs every Debian package Quiltora needs to build, run and test.
# Idempotent: silent and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  # toolchain and tests
  build-essential cmake pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # engine: window, GL ES through Mesa, text, images, sound
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libjpeg62-turbo-dev
  libgles-dev libegl-dev libgl1-mesa-dri
  # web, data, backend store, secrets
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev sqlite3 libsodium-dev
  # fonts: a rounded friendly face and an icon font
  fonts-comfortaa fonts-quicksand fonts-font-awesome
  # desktop reminders and the system's link handler
  systemd libnotify-bin xdg-utils
  # content pack, benchmark peer and its photo
  librsvg2-bin imagemagick mate-backgrounds nodejs npm python3
  # the game's music and sounds: our own notes rendered with the General MIDI soundfont, levels checked
  fluidsynth fluid-soundfont-gm sox libsox-fmt-all
  # real-window tests: an X server without a screen and real pointer events; the screens' contact sheet
  xvfb xdotool x11-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm may come from a Node.js installed outside Debian's packages; that one serves.
if command -v npm >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do
    case "$p" in nodejs|npm) ;; *) filtered+=("$p") ;; esac
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
