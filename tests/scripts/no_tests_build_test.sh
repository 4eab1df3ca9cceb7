#!/usr/bin/env bash
# A configuration without the tests (the benchmarks on, as by default) configures
# and builds: the benchmarks that run on the tests' fixtures still find them.
# Unoptimised and in batches: what is checked is the build's make-up, not its code.
#
#   no_tests_build_test.sh <source folder> <C compiler> <C++ compiler>
set -euo pipefail
src=$1 cc=$2 cxx=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kivo-notests.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_TESTS=OFF \
     -DKIVO_UNITY=ON "-DCMAKE_C_FLAGS_RELEASE=-O0 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O0 -DNDEBUG" \
     -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "FAIL: a configuration without the tests does not configure"
  exit 1
fi
if ! cmake --build "$work/build" --parallel "${KIVO_JOBS:-$(nproc)}" >"$work/build.log" 2>&1; then
  grep -m 20 -E 'error|undefined' "$work/build.log" || tail -n 40 "$work/build.log"
  echo "FAIL: a configuration without the tests does not build"
  exit 1
fi
benches=$(find "$work/build/bin" -maxdepth 1 -name 'bench_*' -type f | wc -l)
tests=$(find "$work/build/bin" -maxdepth 1 -name 'test_*' -type f | wc -l)
if [ "$benches" -eq 0 ] || [ "$tests" -ne 0 ]; then
  echo "FAIL: the build made $benches benchmarks and $tests test programs"
  exit 1
fi
echo "ok: a build without the tests built $benches benchmarks and no test program"
