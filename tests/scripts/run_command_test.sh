#!/usr/bin/env bash
# scripts/run.sh as a user meets it, on the programs of this build: its build
# makes what both its runs take and what the install puts out; a run
# interrupted midway (a Ctrl-C at a terminal, the same in the background of a
# script, SIGINT to the script alone) ends with 130 and leaves no process and no
# shared memory of its scope, and the next run works; two runs at once both
# work; a wrong password is refused with the server's message; --update brings
# a scratch installation up to date from the served release, twice. Bad options
# and settings are refused with their own message and exit 2.
#
#   run_command_test.sh <source folder> <folder of the built programs> <build folder>
set -uo pipefail
root=$1
export KIVO_RUN_BIN=$2
build=$3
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
  local f p
  for f in $(grep -lz "^XDG_RUNTIME_DIR=$work/" /proc/[0-9]*/environ 2>/dev/null); do
    p=${f%/environ}
    [ -O "$p" ] && echo "${p#/proc/}"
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

# 0. What the run builds (the target kivo_run): every file the install copies
# out of the build folder, and the programs of both runs, so that the install
# works after a run and KIVO_RUN_BIN may name the programs of any run. What
# building it makes: the outputs of the commands it takes.
if commands=$(ninja -C "$build" -t commands kivo_run 2>&1); then
  built=$(grep -oE -- '-o [^ ]+' <<<"$commands" | cut -c4-)
  outputs=$(ninja -C "$build" -t targets all | sed 's/: [^:]*$//')
  installed=$(grep -rhoE '"[^"]+"' --include=cmake_install.cmake "$build" | tr -d '"' |
                awk -v b="$build/" 'index($0, b) == 1 { print substr($0, length(b) + 1) }' | sort -u)
  for f in $installed bin/HXCOM bin/libHXClient.so bin/kivo_demo bin/HXUpdate bin/kivo_sim_broker bin/hxupdate_fake_login; do
    grep -qxF "$f" <<<"$outputs" || continue
    grep -qxF "$f" <<<"$built" || bad "the run's build does not make $f"
  done
  grep -qxF bin/libSkrivel.so <<<"$installed" || bad "the install scripts name no bin/libSkrivel.so"
else
  bad "no target kivo_run: $commands"
fi

# A folder of programs without those the run takes: said at once, nothing started.
mkdir -p "$work/partial/bin"
for f in "$KIVO_RUN_BIN"/*; do
  [ "${f##*/}" = hxupdate_fake_login ] || ln -s "$f" "$work/partial/bin/${f##*/}"
done
KIVO_RUN_BIN=$work/partial/bin bash "$root/scripts/run.sh" --update >"$work/partial.out" 2>&1 &&
  bad "a run without the stand-in login program succeeded"
grep -q "^run: .* has no hxupdate_fake_login" "$work/partial.out" || { bad "no word of the missing program"; cat "$work/partial.out"; }

# Bad options and settings, each with its own message and the usage, exit 2:
# the run's own said before anything starts (not the shell's "cd: ..."), the
# demo's through the run, which leaves nothing behind.
refused() {  # what, the line said, the command
  local what=$1 said=$2 rc
  shift 2
  "$@" >"$work/refused.out" 2>&1
  rc=$?
  [ "$rc" -eq 2 ] || bad "$what: exit code $rc, not 2"
  grep -q -- "$said" "$work/refused.out" || { bad "$what: no \"$said\""; cat "$work/refused.out"; }
  grep -q "^usage: " "$work/refused.out" || bad "$what: no usage"
  grep -q "No such file or directory" "$work/refused.out" && bad "$what: the shell's message, not the run's"
}
refused "--update with another option" "^run: --update takes no other option: --bogus$" \
  bash "$root/scripts/run.sh" --update --bogus
refused "an option before --update" "^run: --update takes no other option: --pushes$" \
  bash "$root/scripts/run.sh" --pushes 3 --update
refused "a KIVO_RUN_BIN that is no folder" "^run: KIVO_RUN_BIN=$work/none is no folder" \
  env KIVO_RUN_BIN="$work/none" bash "$root/scripts/run.sh"
refused "an empty code" '^kivo_demo: --code "": an empty value$' bash "$root/scripts/run.sh" --code ''
refused "a count of pushes too large" "^kivo_demo: --pushes 99999999999: too large" \
  bash "$root/scripts/run.sh" --pushes 99999999999
[ -z "$(left_over)" ] || bad "processes left after the refused runs"
ls -d "$work"/kivo-run.* >/dev/null 2>&1 && bad "a refused run left its runtime folder"

# 1. Interrupted midway: a Ctrl-C at a terminal (SIGINT to the process group); the
# same for a run started in the background of a script, which inherits SIGINT
# ignored; SIGINT to the script alone. A command started with '&' here ignores
# SIGINT, as a terminal's foreground job does not: env gives it the default back.
for how in terminal background script; do
  if [ "$how" = background ]; then
    setsid bash "$root/scripts/run.sh" --pushes 100000 >"$work/a.out" 2>&1 &
  else
    setsid env --default-signal=INT bash "$root/scripts/run.sh" --pushes 100000 >"$work/a.out" 2>&1 &
  fi
  leader=$!
  if wait_for "$work/a.out" "^push 1:" 120; then
    token=$(cat "$work"/kivo-run.*/kivo/scope 2>/dev/null | head -c 16)
    [ -n "$token" ] || bad "$how: no scope token while running"
    ps -o pid=,args= -p $(left_over | tr '\n' ' ') 2>/dev/null | grep -q HXCOM || bad "$how: no HXCOM in the scope while running"
    if [ "$how" = script ]; then kill -INT "$leader"; else kill -INT -- "-$leader"; fi
    wait "$leader"
    rc=$?
    [ "$rc" -eq 130 ] || { bad "$how: an interrupted run ended with $rc, not 130"; cat "$work/a.out"; }
    grep -q "^no push" "$work/a.out" && bad "$how: the run was not interrupted"
    [ -z "$(left_over)" ] || { bad "$how: processes left after the interrupt:"; ps -o pid=,args= -p $(left_over | tr '\n' ' '); }
    [ -z "$token" ] || ! ls /dev/shm/kivo."$(id -u)"."$token".* >/dev/null 2>&1 || bad "$how: shared memory of the scope left"
    ls -d "$work"/kivo-run.* >/dev/null 2>&1 && bad "$how: the runtime folder was left"
  else
    bad "$how: the run did not reach its pushes"; cat "$work/a.out"
    kill -KILL -- "-$leader" 2>/dev/null
  fi
  # Whatever a failed case left, the next one starts clean.
  for p in $(left_over); do kill -KILL "$p" 2>/dev/null; done
  rm -rf "$work"/kivo-run.*
done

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
[ "$fail" -eq 0 ] && echo "run command: what it builds, bad options, interrupted three ways, again, two at once, a wrong password and the update all as expected"
exit "$fail"
