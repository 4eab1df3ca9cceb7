#!/usr/bin/env bash
# Whether a configuration of the tree compiles its sources in batches or file by
# file: the build type chooses (batches in Debug and RelWithDebInfo only) on
# every configure of a folder, an explicit KIVO_UNITY wins and is kept, and a
# cache from before the build type chose loses the ON it held by default. Each
# step reconfigures one folder and reads what the configuration says and what
# build.ninja compiles.
#
#   unity_choice_test.sh <source folder> <C compiler> <C++ compiler>
set -euo pipefail
src=$1 cc=$2 cxx=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kivo-unity.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# step <expected: batches|file> <what the step is> [cmake arguments...]
step() {
  local want=$1 what=$2 said got
  shift 2
  if ! cmake -S "$src" -B "$work/build" "$@" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log"
    echo "FAIL: $what: the configuration failed"
    exit 1
  fi
  said=$(grep -o 'Kivo: sources compiled [a-z]*' "$work/configure.log" || true)
  case $said in
    *'compiled in') said=batches ;;
    *'compiled file') said=file ;;
    *) said=none ;;
  esac
  got=file
  grep -q 'unity_[0-9]*_cxx\.cxx' "$work/build/build.ninja" && got=batches
  if [ "$got" != "$want" ] || [ "$said" != "$want" ]; then
    echo "FAIL: $what: want $want, build.ninja has $got, the configuration says $said"
    failed=1
  else
    echo "ok: $what: $want"
  fi
}

# The cache entry as the option before the build type chose wrote it.
old_cache() {
  sed -i -e '/^\/\/Compile each target.s sources in batches/,/^KIVO_UNITY:/d' -e '/KIVO_UNITY-STRINGS/d' \
    "$work/build/CMakeCache.txt"
  printf '%s\nKIVO_UNITY:BOOL=%s\n' "//Compile each target's sources in batches (faster full builds)" "$1" \
    >>"$work/build/CMakeCache.txt"
}

step file "Release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_TESTS=OFF -DKIVO_BENCH=OFF \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx"
step batches "reconfigured as RelWithDebInfo" -DCMAKE_BUILD_TYPE=RelWithDebInfo
step batches "Debug" -DCMAKE_BUILD_TYPE=Debug
step file "MinSizeRel" -DCMAKE_BUILD_TYPE=MinSizeRel
step file "no build type" -DCMAKE_BUILD_TYPE=
step batches "Release with KIVO_UNITY=ON" -DCMAKE_BUILD_TYPE=Release -DKIVO_UNITY=ON
step file "RelWithDebInfo with KIVO_UNITY=OFF" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_UNITY=OFF
step file "reconfigured, KIVO_UNITY=OFF kept"
step batches "KIVO_UNITY=AUTO again" -DKIVO_UNITY=AUTO
old_cache ON
step file "Release over a cache that held the old default ON" -DCMAKE_BUILD_TYPE=Release
old_cache OFF
step file "RelWithDebInfo over a cache that held an old OFF" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exit "$failed"
