#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Sourced by run.sh and test.sh; works as root and through sudo for a normal user.
set -euo pipefail

KVR731_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-qpa-plugins
  libqcustomplot-dev libqcustomplot2.1-qt6
  libgl-dev libgl1-mesa-dri
  libhidapi-dev libudev-dev libxtst-dev
  p7zip-full dfu-util openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth time ccache
  python3 python3-pytest
  desktop-file-utils appstream
  clang libclang-rt-14-dev
)

kvr731_install_missing() {
  local missing=()
  local p
  for p in "${KVR731_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
      return 1
    fi
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Compiler cache: rebuilds after a fresh clone or in a second work tree reuse earlier objects.
kvr731_cmake_launcher() {
  if command -v ccache >/dev/null 2>&1; then
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  fi
}
# Paths inside the checkout are hashed relative to it, so every clone shares the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd -P)}"
export CCACHE_NOHASHDIR=1
