#!/usr/bin/env bash
# Runs after every test that starts HXCOM: no HXCOM that a test of this suite
# started may still run (one left behind keeps its server connections and
# retries them for ever). Leftovers are ended, named, and fail this check; so an
# HXCOM orphaned by a test that timed out is ended here too.
#
#   no_programs_left.sh <folder of the suite's programs>
set -uo pipefail
suite=$1

left() {
  local p
  for p in /proc/[0-9]*; do
    [ -O "$p" ] || continue
    [ "$(cat "$p/comm" 2>/dev/null)" = HXCOM ] || continue
    grep -qzxF "KIVO_TEST_SUITE=$suite" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
  done
  return 0
}

# One that is ending on its own gets a moment.
for _ in $(seq 100); do
  [ -n "$(left)" ] || { echo "no HXCOM of the suite left"; exit 0; }
  sleep 0.1
done
pids=$(left)
echo "HXCOM processes left by the tests:"
ps -o pid=,args= -p "$(echo $pids | tr ' ' ',')"
kill -TERM $pids 2>/dev/null
sleep 2
pids=$(left)
[ -z "$pids" ] || kill -KILL $pids 2>/dev/null
exit 1
