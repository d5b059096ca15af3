#!/usr/bin/env bash
# The whole test suite: every test under AddressSanitizer + UBSan, then the
# threaded tests again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/build.sh asan
ctest --preset asan -j "$jobs"
bash scripts/build.sh tsan
ctest --preset tsan -j "$jobs"
