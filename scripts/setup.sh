#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the player need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # Qt 6 modules
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-webengine-dev qt6-webview-dev qt6-webchannel-dev qt6-5compat-dev
  libqt6opengl6-dev libqt6svg6 libqt6sql6-sqlite
  # QML run-time modules the skins import
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtquick qml6-module-qtquick-window
  qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-shapes
  qml6-module-qtmultimedia qml6-module-qtwebengine qml6-module-qtwebview
  qml6-module-qt5compat-graphicaleffects
  # video
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav libgstreamer1.0-dev
  # headless and OpenGL test runs, the launcher entry's check
  xvfb xauth libgl1-mesa-dri desktop-file-utils
  # fonts and libraries
  fonts-dejavu-core zlib1g-dev libjsoncpp-dev libicu-dev libyuv-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
