#!/usr/bin/env bash
# Installs what is needed, builds the tests with the sanitizers and runs them
# all, then builds them optimized (as the player ships, without the
# sanitizers) and runs them again: some faults show only in one of the two.
# The fuzz targets run in the sanitizer build only. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
COMPILER=()
if command -v clang++ >/dev/null 2>&1; then
  COMPILER=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)
fi
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOLMAREN_SANITIZE=ON -DTOLMAREN_SHARED_LIBRARY=ON -DTOLMAREN_BENCH=ON "${COMPILER[@]}"
cmake --build build-test --parallel "$(nproc)"
cmake -S . -B build-test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLMAREN_SANITIZE=OFF -DTOLMAREN_SHARED_LIBRARY=ON "${COMPILER[@]}"
cmake --build build-test-release --parallel "$(nproc)"
status=0
echo "== tests with the sanitizers (build-test)"
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)" "$@" || status=1
echo "== tests of the optimized build (build-test-release)"
ctest --test-dir build-test-release --output-on-failure --parallel "$(nproc)" -LE fuzz "$@" || status=1
exit $status
