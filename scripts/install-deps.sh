#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: does nothing when all are present. Run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  liblua5.4-dev libcurl4-openssl-dev libssl-dev libzip-dev zlib1g-dev
  libsqlite3-dev libasio-dev libpugixml-dev nlohmann-json3-dev libre2-dev
  libfreetype-dev libstb-dev libsdl2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libspdlog-dev vorbis-tools xvfb
  fonts-dejavu-core fonts-droid-fallback
  curl zip unzip python3 openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
