#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run Kivo:
# compilers and the lld linker, CMake and Ninja, Qt 6, zlib, GoogleTest, Google Benchmark and the
# Nanum fonts, from the system's package manager (apt-get, as root or through
# sudo). Quiet on success: the package manager's output goes to a log file.
set -euo pipefail
cd "$(dirname "$0")/.."

PKGS=(cmake ninja-build g++ clang libclang-rt-14-dev lld
      qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libvulkan-dev
      zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-nanum libqcustomplot-dev)
PKGS+=(fonts-wqy-microhei)  # the updater's Chinese captions

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#PKGS[@]} packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: ${#missing[@]} system packages are missing and this is neither root nor has sudo." >&2
  echo "setup: install them as root, then run the command again:" >&2
  echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

mkdir -p build
log=$PWD/build/setup.log
echo "setup: installing ${#missing[@]} system packages with apt-get (a few minutes; log: build/setup.log)"
if ! { "${SUDO[@]}" apt-get update &&
       DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; } \
     >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "setup: installing the packages failed; the whole output is in $log" >&2
  exit 1
fi
echo "setup: installed ${missing[*]}"
