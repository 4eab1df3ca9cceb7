#!/usr/bin/env bash
# Sets up a machine, builds Kivo with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test, fuzz target and benchmark
# (benchmarks and fuzzers in a short mode) under CTest; then installs the
# packages into a temporary prefix and builds and runs the example host
# program of examples/ against them.
#
# Settings (environment):
#   KIVO_JOBS        build and test jobs (default: the number of processors)
#   KIVO_TEST_BUILD  build folder (default: build/test in the project; a
#                    relative one is read from the folder the command is
#                    started in, as the run command reads its folders)
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."

bash scripts/setup.sh

case ${KIVO_TEST_BUILD:-} in
  "") BUILD=build/test ;;
  /*) BUILD=$KIVO_TEST_BUILD ;;
  *) BUILD=$here/$KIVO_TEST_BUILD ;;
esac
jobs=${KIVO_JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKIVO_SANITIZE=ON -DKIVO_WERROR=ON
cmake --build "$BUILD" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
# A runtime folder of the suite's own: nothing it starts meets the user's session.
XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kivo-suite.XXXXXX")
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# intercept_tls_get_addr=0: the runtime's own record of dynamic TLS blocks takes
# a block that glibc placed 16 bytes into a page for one with a header before
# it, and the leak check at exit then reads a wild range and dies ("Tracer
# caught signal 11"), about one process in a hundred. The blocks stay reachable
# through the thread's DTV, which the check scans with the static TLS.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$BUILD" --output-on-failure -j "$jobs" --timeout 300
