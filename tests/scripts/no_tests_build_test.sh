#!/usr/bin/env bash
# A configuration without the tests (the benchmarks on, as by default) configures
# and builds with GCC, warnings as errors (the suite's own build is clang's): the
# benchmarks that run on the tests' fixtures still find them, and those it leaves
# out the configure names, with the reason. Unoptimised, in batches and without
# precompiled headers (GCC's cost more to write and load than they save in a
# build made once): what is checked is the build's make-up and its warnings,
# not its code.
#
#   no_tests_build_test.sh <source folder> <GCC's C compiler> <GCC's C++ compiler>
set -euo pipefail
src=$1 cc=$2 cxx=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kivo-notests.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$cxx" --version 2>/dev/null | grep -q 'Free Software Foundation' ||
  { echo "FAIL: $cxx is not GCC (the setup installs it: scripts/setup.sh)"; exit 1; }
if ! cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_TESTS=OFF -DKIVO_WERROR=ON \
     -DKIVO_UNITY=ON -DKIVO_PCH=OFF "-DCMAKE_C_FLAGS_RELEASE=-O0 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O0 -DNDEBUG" \
     -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "FAIL: a configuration without the tests does not configure"
  exit 1
fi
if ! cmake --build "$work/build" --parallel "${KIVO_JOBS:-$(nproc)}" >"$work/build.log" 2>&1; then
  grep -m 20 -E 'error|warning|undefined' "$work/build.log" || tail -n 40 "$work/build.log"
  echo "FAIL: a configuration without the tests does not build with GCC, warnings as errors"
  exit 1
fi
# Every benchmark of bench/ is built, or named by the configure as left out.
left_out=$(sed -n 's/^-- Kivo: benchmarks left out: \([^(]*\) (.*)$/\1/p' "$work/configure.log")
built=$(find "$work/build/bin" -maxdepth 1 -name 'bench_*' -type f -printf '%f\n' | sort)
sources=$(find "$src/bench" -maxdepth 1 -name 'bench_*.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort)
expected=$(printf '%s\n' "$sources" | grep -vxF -f <(printf '%s\n' $left_out) || true)
if [ "$built" != "$expected" ]; then
  echo "benchmarks left out, as the configure says: ${left_out:-none named}"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$built") | sed 's/^/  /' || true
  echo "FAIL: the build made other benchmarks than bench/ holds less those the configure leaves out"
  exit 1
fi
tests=$(find "$work/build/bin" -maxdepth 1 -name 'test_*' -type f | wc -l)
if [ "$tests" -ne 0 ]; then
  echo "FAIL: the build made $tests test programs"
  exit 1
fi
echo "ok: a build without the tests, by GCC without a warning, built $(printf '%s\n' "$built" | wc -l)" \
  "benchmarks and no test program; left out: $left_out"
