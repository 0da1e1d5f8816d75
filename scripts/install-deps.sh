#!/bin/sh
# Installs the Debian packages that building, testing and benchmarking need.
# Idempotent: does nothing when everything is present; runs apt-get update once otherwise.
# With --fuzz, also the compiler and runtime of the fuzz targets (scripts/fuzz.sh).
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config git \
  libsdl2-dev libgl-dev nlohmann-json3-dev libcli11-dev libimgui-dev libstb-dev libfmt-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libbox2d-dev fonts-dejavu-core xvfb xauth"
if [ "${1:-}" = "--fuzz" ]; then PACKAGES="$PACKAGES clang libclang-rt-14-dev"; fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "install-deps: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
