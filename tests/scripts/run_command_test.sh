#!/usr/bin/env bash
# scripts/run.sh as a user meets it, on the programs of this build: its build
# makes what both its runs take and what the install puts out; options are
# answered before anything is set up, built or started, as kivo_demo answers
# them; its folders and --chart's file are taken from another working folder,
# absolute or relative to it; a run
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

# Options are answered before anything is set up, built or started, as
# kivo_demo answers them: on a checkout with nothing built (a setup and a
# cmake that record their call), and with programs that record their start
# (the broker first). kivo_demo's own answer is the measure.
real_bin=$KIVO_RUN_BIN
started=$work/started
mkdir -p "$work/fresh/scripts" "$work/fakes" "$work/fakebin"
cp "$root/scripts/run.sh" "$work/fresh/scripts/run.sh"
for f in "$work/fresh/scripts/setup.sh" "$work/fakes/cmake" "$work/fakes/ninja"; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "${f##*/}" "$started" >"$f"
  chmod +x "$f"
done
for f in kivo_sim_broker HXCOM libHXClient.so kivo_demo DEMO.RQ DEMO.SB; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$f" "$started" >"$work/fakebin/$f"
  chmod +x "$work/fakebin/$f"
done
answered() {  # what, exit code, then the options
  local what=$1 code=$2 rc where
  shift 2
  "$real_bin/kivo_demo" "$@" >"$work/demo.out" 2>"$work/demo.err"
  rc=$?
  [ "$rc" -eq "$code" ] || bad "$what: kivo_demo itself exits $rc, not $code"
  for where in fresh built; do
    rm -f "$started"
    if [ "$where" = fresh ]; then
      (cd "$work" && env -u KIVO_RUN_BIN PATH="$work/fakes:$PATH" bash "$work/fresh/scripts/run.sh" "$@" \
         >"$work/run.out" 2>"$work/run.err")
    else
      (cd "$work" && KIVO_RUN_BIN=$work/fakebin bash "$root/scripts/run.sh" "$@" >"$work/run.out" 2>"$work/run.err")
    fi
    rc=$?
    [ "$rc" -eq "$code" ] || { bad "$what ($where): exit code $rc, not $code"; cat "$work/run.out" "$work/run.err"; }
    [ -f "$started" ] && bad "$what ($where): answered after starting $(tr '\n' ';' <"$started")"
    if [ "$code" -eq 0 ]; then
      grep -qxF -- "usage: bash scripts/run.sh [kivo_demo options]" "$work/run.out" || bad "$what ($where): no usage of the run"
      [[ $(cat "$work/run.out") == *"$(cat "$work/demo.out")"* ]] || bad "$what ($where): not kivo_demo's own text"
    else
      cmp -s "$work/run.err" "$work/demo.err" ||
        { bad "$what ($where): not kivo_demo's answer"; diff "$work/run.err" "$work/demo.err"; }
      [ -s "$work/run.out" ] && bad "$what ($where): said on standard output"
    fi
  done
}
answered "--help" 0 --help
answered "-h" 0 -h
answered "--help with other options" 0 --pushes 1 --help
answered "an unknown option" 2 --bogus
answered "an unexpected argument" 2 005930
answered "--chart without its file" 2 --chart
answered "--chart with an empty file" 2 --chart=
answered "--chart before another option" 2 --chart --pushes 1
answered "a count of pushes with a point" 2 --pushes 2.5
answered "a count of pushes too large" 2 --pushes 2147483648
answered "a code of other signs" 2 --code 101-W9
# The picture's folder is known before the login: said with the other option errors.
answered "--chart in a folder that does not exist" 2 --chart none/a.png
answered "--chart in an absolute folder that does not exist" 2 --chart="$work/none/a.png"
answered "--help with a bad option" 2 --help --bogus
# A whole command line goes on to the setup.
rm -f "$started"
(cd "$work" && env -u KIVO_RUN_BIN PATH="$work/fakes:$PATH" bash "$work/fresh/scripts/run.sh" --chart a.png \
   --pushes 007 >/dev/null 2>&1)
grep -q "^setup.sh" "$started" 2>/dev/null || bad "a good command line was not set up"

# The folders of the settings and --chart's file from another working folder:
# absolute, and relative ones read from that folder. The build folder's
# programs are built by a cmake that links this build's programs there.
mkdir -p "$work/elsewhere/deeper" "$work/built/scripts" "$work/buildfakes"
cp "$root/scripts/run.sh" "$work/built/scripts/run.sh"
printf '#!/bin/sh\necho "setup: nothing missing"\n' >"$work/built/scripts/setup.sh"
{
  echo '#!/usr/bin/env bash'
  echo "# The configure step records its build folder; the build links the programs there."
  echo "if [ \"\$1\" = -S ]; then echo \"\$4\" >>'$work/configured'; exit 0; fi"
  echo "[ \"\$1\" = --build ] || exit 1"
  echo "mkdir -p \"\$2/bin\""
  echo "for f in kivo_sim_broker HXCOM kivo_demo DEMO.RQ DEMO.SB '$real_bin'/*.so*; do"
  echo "  f=\${f##*/}"
  echo "  ln -f '$real_bin'/\"\$f\" \"\$2/bin/\$f\" 2>/dev/null || cp -p '$real_bin'/\"\$f\" \"\$2/bin/\$f\""
  echo "done"
} >"$work/buildfakes/cmake"
chmod +x "$work/buildfakes/cmake"
folders() {  # what, the folder it builds in (none: no build), the programs' folder, the picture, the command
  local what=$1 build=$2 bin=$3 picture=$4 rc
  shift 4
  rm -f "$picture" "$work/configured"
  (cd "$work/elsewhere/deeper" && env PATH="$work/buildfakes:$PATH" "$@" >"$work/g.out" 2>&1)
  rc=$?
  [ "$rc" -eq 0 ] || { bad "$what: exit code $rc"; cat "$work/g.out"; return; }
  grep -qxF "chart: $picture" "$work/g.out" || { bad "$what: no \"chart: $picture\""; cat "$work/g.out"; }
  [ "$(head -c 8 "$picture" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    bad "$what: $picture is no PNG"
  grep -q "^push 1: PRICE=" "$work/g.out" || bad "$what: no pushed quote"
  if [ -n "$build" ]; then
    [ "$(cat "$work/configured" 2>/dev/null)" = "$build" ] || bad "$what: not configured in $build"
    grep -qF "run: building the programs in $build " "$work/g.out" || bad "$what: not said where it builds"
  fi
  ls -d "$bin"/../run.* >/dev/null 2>&1 && bad "$what: the run's installation copy was left"
}
# (An absolute KIVO_RUN_BIN from another folder: every other run here.)
folders "an absolute KIVO_RUN_BUILD and an absolute --chart" "$work/abs-build" "$work/abs-build/bin" "$work/b.png" \
  env -u KIVO_RUN_BIN KIVO_RUN_BUILD="$work/abs-build" bash "$work/built/scripts/run.sh" --pushes=1 \
  --chart="$work/b.png"
folders "a relative KIVO_RUN_BUILD" "$work/elsewhere/deeper/rel/build" "$work/elsewhere/deeper/rel/build/bin" \
  "$work/elsewhere/deeper/rel/build/bin/kivo_demo_chart.png" \
  env -u KIVO_RUN_BIN KIVO_RUN_BUILD=rel/build bash "$work/built/scripts/run.sh" --pushes 1
# The programs that build made, named from here: from the project they are no folder.
folders "a relative KIVO_RUN_BIN and a relative --chart" "" "$work/abs-build/bin" "$work/elsewhere/deeper/a.png" \
  env KIVO_RUN_BIN=../../abs-build/bin bash "$root/scripts/run.sh" --pushes 1 --chart a.png
[ -z "$(left_over)" ] || bad "processes left after the runs from another folder"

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

# 3. Two runs at once; the first asks for more pushes than the broker's two a
# second bring in 30 s: the run waits as long as they need.
bash "$root/scripts/run.sh" --pushes 65 >"$work/c.out" 2>&1 &
c=$!
bash "$root/scripts/run.sh" >"$work/d.out" 2>&1 &
d=$!
wait "$c" || { bad "the first of two runs at once failed"; cat "$work/c.out"; }
wait "$d" || { bad "the second of two runs at once failed"; cat "$work/d.out"; }
grep -q "^push 65: PRICE=" "$work/c.out" || bad "65 pushes were not all shown"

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
[ "$fail" -eq 0 ] && echo "run command: what it builds, options answered at once, folders from elsewhere, interrupted three ways, again, two at once, a wrong password and the update all as expected"
exit "$fail"
