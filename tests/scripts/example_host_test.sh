#!/usr/bin/env bash
# The example host of examples/host as a host program's developer builds it:
# this build installed into a temporary prefix, the example configured against
# it through find_package(Kivo) and built, then run against the simulated
# broker, once with the right password and once with a wrong one. The
# installed programs include the updater, which finds its libraries from bin/
# and from the Temp folder a self-update runs it from.
#
#   example_host_test.sh <source folder> <build folder> <C++ compiler> "<compile and link flags>" <kivo_sim_broker>
set -euo pipefail
src=$1 build=$2 cxx=$3 flags=$4 broker_exe=$5
# The programs' exit-time leak check is left out here: the sanitizer's tracer can
# fault while their threads end, which says nothing of the command under test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivo-example.XXXXXX")
broker=
cleanup() {
  [ -z "$broker" ] || { kill "$broker" 2>/dev/null; wait "$broker" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
for exe in HXCOM HXUpdate; do
  [ -x "$work/prefix/bin/$exe" ] || { echo "cmake --install put no $exe into bin/"; exit 1; }
done
mkdir "$work/prefix/bin/Temp"
cp "$work/prefix/bin/HXUpdate" "$work/prefix/bin/Temp/HXUpdate"
for exe in "$work/prefix/bin/HXUpdate" "$work/prefix/bin/Temp/HXUpdate"; do
  if env -u LD_LIBRARY_PATH ldd "$exe" | grep "not found"; then
    echo "$exe does not find the libraries above"; exit 1
  fi
done
cmake -S "$src/examples/host" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags" >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }

"$broker_exe" --server 301 --user host01 --password pw0001 \
  --reply "TRQ00001=SAMSUNG ELEC        0000070000000001234567" >"$work/broker.out" &
broker=$!
port=
for _ in $(seq 100); do
  # The broker opens its output itself: until it has, there is nothing to read.
  port=$(sed -n 's/^login 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/broker.out" 2>/dev/null || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the simulated broker did not start"; exit 1; }
printf '[MAIN]\r\nCOM_PROGRAM=HXCOM\r\nMAIN_PROGRAM=kivo_host\r\n[SERVER]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=%s\r\nMAIN_THREAD=2\r\nWAIT_TIME=5\r\nLANG_TYPE=K\r\n' \
  "$port" >"$work/build/HXSERVER.INF"

mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen
"$work/build/kivo_host" host01 pw0001 | tee "$work/good.out"
grep -q "^login: succeeded" "$work/good.out"
grep -q "^  NAME = SAMSUNG ELEC$" "$work/good.out"
grep -q "^  PRICE = 0000070000$" "$work/good.out"
if "$work/build/kivo_host" host01 wrong | tee "$work/bad.out"; then
  echo "a wrong password logged in"
  exit 1
fi
grep -q "^login: refused:" "$work/bad.out"
