#!/usr/bin/env bash
# The whole test suite: every test under AddressSanitizer + UBSan, then the
# threaded tests again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/build.sh asan
ctest --preset asan -j "$jobs"

# Under ThreadSanitizer only the programs of the threaded tests are built.
bash scripts/install-deps.sh
[ -f build/tsan/build.ninja ] || cmake --preset tsan >/dev/null
mapfile -t threaded < <(ctest --preset tsan -N | sed -n 's/^ *Test *#[0-9]*: *\([A-Za-z0-9_]*\)$/\1_tests/p')
cmake --build --preset tsan --target "${threaded[@]}"
ctest --preset tsan -j "$jobs"
