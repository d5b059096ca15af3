#!/usr/bin/env bash
# Builds the client if needed and runs it: scripts/vesk.sh run examples/hello
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" release vesk >/dev/null
exec "$root/build/release/src/cli/vesk" "$@"
