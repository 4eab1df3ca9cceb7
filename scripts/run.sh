#!/usr/bin/env bash
# Sets up, builds Kivo (Release) and runs the request road once: the simulated
# broker on 127.0.0.1, the communication process HXCOM started by the client
# library, and kivo_demo, which logs in, sends the request of DEMO.RQ, prints
# its reply fields, draws the daily bars it asks for into a PNG (printing its
# path), prints a few pushed quotes, cancels and shuts HXCOM down.
#
#   bash scripts/run.sh [kivo_demo options, e.g. --password wrong or --pushes 10]
#
# Every run has a scope of its own (a private runtime folder and a copy of the
# installation folder), so runs at the same time, or from two clones, never
# meet; whatever the run started, HXCOM included, is ended when it ends or is
# interrupted.
#
# Settings (environment):
#   KIVO_JOBS       build jobs (default: the number of processors)
#   KIVO_RUN_BUILD  build folder (default: build/release)
#   KIVO_RUN_BIN    a folder of programs already built; no setup and no build
set -euo pipefail
cd "$(dirname "$0")/.."

# The login the simulated broker admits: the demo's defaults.
USER_ID=demo01
PASSWORD=demo

if [ -n "${KIVO_RUN_BIN:-}" ]; then
  BIN=$(cd "$KIVO_RUN_BIN" && pwd)
else
  bash scripts/setup.sh
  BUILD=${KIVO_RUN_BUILD:-build/release}
  mkdir -p "$BUILD"
  log=$BUILD/build.log
  echo "run: building the programs in $BUILD (log: $log)"
  # One build at a time in a folder; a second run waits for the first one's build.
  exec 9>"$BUILD/.run-build.lock"
  flock 9
  if ! { cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_TESTS=ON -DKIVO_BENCH=OFF &&
         cmake --build "$BUILD" --parallel "${KIVO_JOBS:-$(nproc)}" --target kivo_sim_broker HXCOM HXClient kivo_demo; } \
       >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "run: the build failed; the whole output is in $log" >&2
    exit 1
  fi
  flock -u 9
  exec 9>&-
  BIN=$PWD/$BUILD/bin
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The run's scope: a private runtime folder (sockets, window records, the token
# of its shared memories) and an installation folder of its own (HXSERVER.INF
# names this run's broker). The programs are hard links where the file system
# allows, so the copy costs nothing.
scope=$(mktemp -d "${TMPDIR:-/tmp}/kivo-run.XXXXXX")
inst=$(mktemp -d "$BIN/../run.XXXXXX")
export XDG_RUNTIME_DIR=$scope
out=$scope/broker.out
broker=

# The processes that run in this scope (the broker, the demo, HXCOM), by the
# runtime folder in their environment.
scope_pids() {
  local p
  for p in /proc/[0-9]*; do
    [ -O "$p" ] || continue
    grep -qzxF "XDG_RUNTIME_DIR=$scope" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
  done
  return 0
}

cleanup() {
  local rc=$? pids i token
  trap - EXIT INT TERM HUP
  set +e
  pids=$(scope_pids)
  if [ -n "$pids" ]; then
    kill -TERM $pids 2>/dev/null
    for i in $(seq 50); do
      [ -n "$(scope_pids)" ] || break
      sleep 0.1
    done
    pids=$(scope_pids)
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null
  fi
  [ -z "$broker" ] || wait "$broker" 2>/dev/null
  # Shared memories of the scope, should a program have been killed holding them.
  token=$(head -c 16 "$scope/kivo/scope" 2>/dev/null)
  [ -z "$token" ] || rm -f /dev/shm/kivo."$(id -u)"."$token".*
  # HXCOM's daily log goes on in the programs' folder.
  if [ -d "$inst/log" ]; then
    mkdir -p "$BIN/log"
    for f in "$inst"/log/*.log; do
      [ -f "$f" ] && cat "$f" >>"$BIN/log/${f##*/}"
    done
  fi
  rm -rf "$inst" "$scope"
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

shopt -s nullglob
for f in HXCOM kivo_demo DEMO.RQ DEMO.SB "$BIN"/*.so*; do
  f=${f##*/}
  ln "$BIN/$f" "$inst/$f" 2>/dev/null || cp -p "$BIN/$f" "$inst/$f"
done

# The broker on ephemeral ports; its first line names the login port.
"$BIN/kivo_sim_broker" --server 301 --push-rate 2 --push-size 32 --quotes \
  --user "$USER_ID" --password "$PASSWORD" \
  --reply "TRQ00001=SAMSUNG ELEC        0000070000000001234567" --bars TRQ00002=250 >"$out" &
broker=$!
port=
for _ in $(seq 100); do
  # The broker opens its output itself: until it has, there is nothing to read.
  port=$(sed -n 's/^login 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out" 2>/dev/null || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "run: the simulated broker did not start" >&2; exit 1; }

# The installation's settings: HXCOM beside the programs, the broker's login port.
printf '[MAIN]\r\nCOM_PROGRAM=HXCOM\r\nMAIN_PROGRAM=kivo_demo\r\n[SERVER]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=%s\r\nMAIN_THREAD=4\r\nWAIT_TIME=5\r\nLANG_TYPE=K\r\n' \
  "$port" >"$inst/HXSERVER.INF"

set +e
"$inst/kivo_demo" "$@" --chart "$BIN/kivo_demo_chart.png"
rc=$?
set -e
exit "$rc"
