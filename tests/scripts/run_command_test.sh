#!/usr/bin/env bash
# scripts/run.sh as a user meets it, on the programs of this build: a run
# interrupted midway (SIGINT to its process group) leaves no process and no
# shared memory of its scope, and the next run works; two runs at once both
# work; a wrong password is refused with the server's message; --update brings
# a scratch installation up to date from the served release, twice.
#
#   run_command_test.sh <source folder> <folder of the built programs>
set -uo pipefail
root=$1
export KIVO_RUN_BIN=$2
# The programs' exit-time leak check is left out here: the sanitizer's tracer can
# fault while their threads end, which says nothing of the command under test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivo-runtest.XXXXXX")
export TMPDIR=$work   # the runs' scopes are made below it
trap 'rm -rf "$work"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# Processes of any run of this test, by their runtime folder.
left_over() {
  local p
  for p in /proc/[0-9]*; do
    [ -O "$p" ] || continue
    grep -qz "^XDG_RUNTIME_DIR=$work/" "$p/environ" 2>/dev/null && echo "${p#/proc/}"
  done
  return 0
}

wait_for() {  # file text seconds
  local i
  for i in $(seq $(($3 * 10))); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# 1. Interrupted midway. A command started with '&' here ignores SIGINT, as a
# terminal's foreground job does not: env gives it the default back.
setsid env --default-signal=INT bash "$root/scripts/run.sh" --pushes 100000 >"$work/a.out" 2>&1 &
leader=$!
if wait_for "$work/a.out" "^push 1:" 120; then
  token=$(cat "$work"/kivo-run.*/kivo/scope 2>/dev/null | head -c 16)
  [ -n "$token" ] || bad "no scope token while running"
  ps -o pid=,args= -p $(left_over | tr '\n' ' ') 2>/dev/null | grep -q HXCOM || bad "no HXCOM in the scope while running"
  kill -INT -- "-$leader"
  wait "$leader"
  rc=$?
  [ "$rc" -eq 130 ] || { bad "an interrupted run ended with $rc, not 130"; cat "$work/a.out"; }
  grep -q "^no push" "$work/a.out" && bad "the run was not interrupted"
  [ -z "$(left_over)" ] || { bad "processes left after the interrupt:"; ps -o pid=,args= -p $(left_over | tr '\n' ' '); }
  [ -z "$token" ] || ! ls /dev/shm/kivo."$(id -u)"."$token".* >/dev/null 2>&1 || bad "shared memory of the scope left"
  ls -d "$work"/kivo-run.* >/dev/null 2>&1 && bad "the runtime folder was left"
else
  bad "the run did not reach its pushes"; cat "$work/a.out"
  kill -KILL -- "-$leader" 2>/dev/null
fi

# 2. The next run works.
bash "$root/scripts/run.sh" >"$work/b.out" 2>&1 || bad "the run after the interrupted one failed"
grep -q "^login: succeeded" "$work/b.out" || { bad "no login after the interrupted run"; cat "$work/b.out"; }
grep -q "^push 3: PRICE=" "$work/b.out" || bad "no pushed quotes"
grep -q "^chart: .*kivo_demo_chart.png$" "$work/b.out" || bad "no chart written"
grep -q "^shut down: yes" "$work/b.out" || bad "HXCOM not shut down"

# 3. Two runs at once.
bash "$root/scripts/run.sh" >"$work/c.out" 2>&1 &
c=$!
bash "$root/scripts/run.sh" >"$work/d.out" 2>&1 &
d=$!
wait "$c" || { bad "the first of two runs at once failed"; cat "$work/c.out"; }
wait "$d" || { bad "the second of two runs at once failed"; cat "$work/d.out"; }

# 4. A wrong password.
if bash "$root/scripts/run.sh" --password wrong >"$work/e.out" 2>&1; then
  bad "a wrong password logged in"
fi
grep -q "^login: refused: .* (code -1)$" "$work/e.out" || { bad "no refusal with the server's message"; cat "$work/e.out"; }

# 5. The updater's walk-through: three files fetched, then only the one changed.
if ! bash "$root/scripts/run.sh" --update >"$work/f.out" 2>&1; then
  bad "the update run failed"; cat "$work/f.out"
fi
for line in "  changed: NOTICE.TXT" "  changed: data/CODES.TXT" "  new: data/HOLIDAYS.TXT" "  new: VERSION.INF" \
            "  unchanged: data/HOLIDAYS.TXT" "  changed: VERSION.INF"; do
  grep -qxF "$line" "$work/f.out" || { bad "the update run shows no \"$line\""; cat "$work/f.out"; }
done
grep -q "^  log: .*update complete: 3 files$" "$work/f.out" || bad "the first update did not fetch three files"
grep -q "^  log: .*update complete: 1 files$" "$work/f.out" || bad "the second update did not fetch one file"
[ "$(grep -c '^  HXUpdate: exit code 0$' "$work/f.out")" -eq 2 ] || bad "the updater did not end with 0 twice"

[ -z "$(left_over)" ] || bad "processes left at the end"
[ "$fail" -eq 0 ] && echo "run command: interrupted, again, two at once, a wrong password and the update all as expected"
exit "$fail"
