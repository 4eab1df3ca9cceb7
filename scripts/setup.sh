#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run Kivo.
set -euo pipefail

PKGS=(cmake ninja-build g++ clang libclang-rt-14-dev
      qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libvulkan-dev
      zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-nanum libqcustomplot-dev)

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
