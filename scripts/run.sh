#!/usr/bin/env bash
# Installs what is needed, builds the player and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMAREN_TESTS=OFF
cmake --build build --parallel "$(nproc)" --target MobilePlayer
exec ./build/src/app/MobilePlayer
