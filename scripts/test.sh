#!/usr/bin/env bash
# Installs what is needed, builds the tests with the sanitizers and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
COMPILER=()
if command -v clang++ >/dev/null 2>&1; then
  COMPILER=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)
fi
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLMAREN_SANITIZE=ON -DTOLMAREN_SHARED_LIBRARY=ON -DTOLMAREN_BENCH=ON "${COMPILER[@]}"
cmake --build build-test --parallel "$(nproc)"
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)" "$@"
