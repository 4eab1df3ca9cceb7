#!/usr/bin/env bash
# Sets up, builds Kivo (Release) and runs the request road once: the simulated
# broker on 127.0.0.1, the communication process HXCOM started by the client
# library, and kivo_demo, which logs in, sends the request of DEMO.RQ, prints
# its reply fields and a few pushes, cancels and shuts HXCOM down.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=${KIVO_RUN_BUILD:-build/release}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_TESTS=ON -DKIVO_BENCH=OFF
cmake --build "$BUILD" --parallel "${KIVO_RUN_JOBS:-4}" --target kivo_sim_broker HXCOM HXClient kivo_demo
BIN=$PWD/$BUILD/bin
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The broker on ephemeral ports; its first line names the login port.
out=$(mktemp)
"$BIN/kivo_sim_broker" --server 301 --push-rate 2 --push-size 16 \
  --reply "TRQ00001=SAMSUNG ELEC        0000070000000001234567" >"$out" &
broker=$!
trap 'kill "$broker" 2>/dev/null || true; wait "$broker" 2>/dev/null || true; rm -f "$out"' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^login 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "the simulated broker did not start" >&2; exit 1; }

# The installation's settings: HXCOM beside the programs, the broker's login port.
printf '[MAIN]\r\nCOM_PROGRAM=HXCOM\r\nMAIN_PROGRAM=kivo_demo\r\n[SERVER]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=%s\r\nMAIN_THREAD=4\r\nWAIT_TIME=5\r\nLANG_TYPE=K\r\n' \
  "$port" >"$BIN/HXSERVER.INF"

"$BIN/kivo_demo" "$@"
