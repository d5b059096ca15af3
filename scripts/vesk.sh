#!/usr/bin/env bash
# Builds the client if needed and runs it: scripts/vesk.sh run examples/hello
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! bash "$root/scripts/build.sh" release vesk >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
"$root/build/release/src/cli/vesk" "$@"
