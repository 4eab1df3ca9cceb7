#!/usr/bin/env bash
# Sets up, builds Kivo (Release) and runs the request road once: the simulated
# broker on 127.0.0.1, the communication process HXCOM started by the client
# library, and kivo_demo, which logs in, sends the request of DEMO.RQ, prints
# its reply fields, draws the daily bars it asks for into a PNG (printing its
# path; kivo_demo_chart.png beside the programs unless --chart names another),
# prints a few pushed quotes, cancels and shuts HXCOM down.
#
#   bash scripts/run.sh [kivo_demo options, e.g. --password wrong or --pushes 10]
#
# With --update it runs the updater instead: the simulated broker serves a
# release folder as its version server, and HXUpdate brings a scratch
# installation up to date from it (printing what changed, its log and its exit
# code), then once more after a file of the release changed.
#
#   bash scripts/run.sh --update
#
# The command line and the settings are read before anything is set up, built
# or started: --help prints the usage (exit code 0); --update with another
# option, a KIVO_RUN_BIN that is no folder, or a bad kivo_demo option is said
# with the usage (exit code 2), a kivo_demo option as kivo_demo says it.
#
# Every run has a scope of its own (a private runtime folder and a copy of the
# installation folder), so runs at the same time, or from two clones, never
# meet; whatever the run started, HXCOM included, is ended when it ends or is
# interrupted (Ctrl-C: exit code 130).
#
# The build makes the programs of both runs and everything `cmake --install`
# puts out, so the build folder can be installed after a run.
#
# Settings (environment; a relative folder is read from the folder the run is
# started in, as a relative --chart file is):
#   KIVO_JOBS       build jobs (default: the number of processors)
#   KIVO_RUN_BUILD  build folder (default: build/release in the project)
#   KIVO_RUN_BIN    a folder of programs already built; no setup and no build
set -euo pipefail
# Started in the background of another shell, the run inherits SIGINT ignored,
# which a shell can neither trap nor reset, and a Ctrl-C would end only the
# programs that answer it themselves: start again with its default action.
if [ -n "$(trap -p INT)" ] && env --default-signal=INT true 2>/dev/null; then
  exec env --default-signal=INT bash "$0" "$@"
fi
# The folder the run was started in: the user's relative names are read from
# there, not from the project folder the run works in.
unset CDPATH
here=$PWD
cd "$(dirname "$0")/.."
# A name the user gave, as a path from the folder the run was started in.
from_here() {
  case $1 in
    /*) printf '%s' "$1" ;;
    *) printf '%s/%s' "$here" "$1" ;;
  esac
}

run_usage='usage: bash scripts/run.sh [kivo_demo options]
       bash scripts/run.sh --update
'
run_about="Builds the programs (Release) and runs kivo_demo once against the simulated
broker on 127.0.0.1; its picture goes to kivo_demo_chart.png beside the
programs unless --chart names another. --update runs the updater instead.
Settings: KIVO_JOBS, KIVO_RUN_BUILD, KIVO_RUN_BIN (the top of scripts/run.sh).

kivo_demo's options:
"
# What is wrong with the command line or a setting: said before anything is
# built or started, with the usage, as kivo_demo says it of its options.
usage_error() {
  printf 'run: %s\n%s' "$1" "$run_usage" >&2
  exit 2
}

# kivo_demo's options, checked here as kivo_demo checks them
# (hxclient/demo/DemoOptions.cpp) and said in its words, so that a typo or a
# --help is answered at once: on a fresh clone kivo_demo is not built yet, and
# its answer would come after the setup, the build and the broker's start.
demo_usage='usage: kivo_demo [--user U] [--password P] [--group G] [--rq FILE.MAP.NAME]
                 [--code C] [--sb FILE.MAP.NAME] [--bars FILE.MAP.NAME]
                 [--chart FILE.png] [--pushes N] [--help]
'
demo_help="${demo_usage}
Logs in through HXCOM, sends a request and prints its reply, prints N pushed
quotes of a subscription, cancels it and shuts HXCOM down.

  --user U              the user to log in (demo01)
  --password P          the password (KIVO_DEMO_PASSWORD, else demo)
  --group G             the login group (0001)
  --rq FILE.MAP.NAME    the request sent (DEMO.PRICE.Q)
  --code C              the code requested and subscribed (005930); the
                        simulated broker answers each request with its
                        scripted instrument, whatever the code
  --sb FILE.MAP.NAME    the subscription (DEMO.TICK.S)
  --bars FILE.MAP.NAME  the request of the daily bars (DEMO.DAYBAR.Q)
  --chart FILE.png      draw the daily bars into that picture (none)
  --pushes N            pushes printed before the subscription is cancelled (3);
                        the run waits up to 30 s for each
  --help                this text
"
demo_error() {
  printf 'kivo_demo: %s\n%s' "$1" "$demo_usage" >&2
  exit 2
}
# Checks the options and sets demo_args to them as kivo_demo is to get them: a
# relative --chart file read from here; without --chart, the picture beside
# the programs (chart_given empty).
check_demo_options() {
  local i=0 arg name value text digits help=
  local -a args=("$@")
  demo_args=()
  chart_given=
  while [ "$i" -lt "${#args[@]}" ]; do
    arg=${args[$i]}
    i=$((i + 1))
    if [ "$arg" = --help ] || [ "$arg" = -h ]; then
      help=1
      continue
    fi
    case $arg in
      --*) ;;
      *) demo_error "unexpected argument \"$arg\"" ;;
    esac
    name=${arg%%=*}
    case $name in
      --user | --password | --group | --rq | --code | --sb | --bars | --chart) text=1 ;;
      --pushes) text= ;;
      *) demo_error "unknown option $name" ;;
    esac
    # "--user --code X": the option after it is no user name.
    if [ "$name" != "$arg" ]; then
      value=${arg#*=}
    elif [ "$i" -lt "${#args[@]}" ] && [[ ${args[$i]} != --* ]]; then
      value=${args[$i]}
      i=$((i + 1))
    else
      demo_error "$name without its value"
    fi
    [ -n "$value" ] || demo_error "$name \"\": an empty value"
    if [ -n "$text" ]; then
      case $name in
        --code)
          case $value in
            *[!0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz]*)
              demo_error "$name \"$value\": not an instrument code (Latin letters and digits)" ;;
          esac ;;
        --chart)
          chart_given=1
          # Said now, not after the login and the bars: the picture has nowhere to go.
          [ -d "$(dirname -- "$(from_here "$value")")" ] || demo_error "$name $value: its folder does not exist"
          value=$(from_here "$value") ;;
      esac
    else
      case $value in
        *[!0123456789]*) demo_error "$name $value: not a whole number of 0 or more" ;;
      esac
      digits=$value
      while [ "${#digits}" -gt 1 ] && [ "${digits:0:1}" = 0 ]; do digits=${digits:1}; done
      if [ "${#digits}" -gt 10 ] || ((10#$digits > 2147483647)); then
        demo_error "$name $value: too large (at most 2147483647)"
      fi
    fi
    # One word: a value that starts with "--" stays its value.
    demo_args+=("$name=$value")
  done
  if [ -n "$help" ]; then
    printf '%s\n%s\n%s' "$run_usage" "$run_about" "$demo_help"
    exit 0
  fi
  return 0
}

# The login the simulated broker admits: the demo's defaults.
USER_ID=demo01
PASSWORD=demo
mode=demo
for arg in "$@"; do
  if [ "$arg" = --update ]; then mode=update; fi
done
if [ "$mode" = update ]; then
  # The updater takes nothing more: any other option was left unread.
  for arg in "$@"; do
    if [ "$arg" != --update ]; then usage_error "--update takes no other option: $arg"; fi
  done
  [ "$#" -eq 1 ] || usage_error "--update given $# times"
  shift
  # The updater's version user: this run's own.
  USER_ID='VERSION%'
  PASSWORD=walk$RANDOM$RANDOM
else
  check_demo_options "$@"
fi
# The programs the run takes from the build.
needed="kivo_sim_broker HXCOM libHXClient.so kivo_demo DEMO.RQ DEMO.SB"
[ "$mode" = update ] && needed="kivo_sim_broker HXCOM libHXClient.so HXUpdate hxupdate_fake_login"

if [ -n "${KIVO_RUN_BIN:-}" ]; then
  # Not the shell's "cd: ... No such file or directory": the setting is named.
  BIN=$(cd -- "$(from_here "$KIVO_RUN_BIN")" 2>/dev/null && pwd) ||
    usage_error "KIVO_RUN_BIN=$KIVO_RUN_BIN is no folder (KIVO_RUN_BIN: a folder of programs built by a run)"
  for f in $needed; do
    [ -f "$BIN/$f" ] || { echo "run: $BIN has no $f (KIVO_RUN_BIN: a folder of programs built by a run)" >&2; exit 1; }
  done
else
  bash scripts/setup.sh
  # As given when absolute ("$PWD//abs/..." was no folder), else from here.
  if [ -n "${KIVO_RUN_BUILD:-}" ]; then
    BUILD=$(from_here "$KIVO_RUN_BUILD")
  else
    BUILD=$PWD/build/release
  fi
  mkdir -p "$BUILD"
  log=$BUILD/build.log
  echo "run: building the programs in $BUILD (log: $log)"
  # One build at a time in a folder; a second run waits for the first one's build.
  exec 9>"$BUILD/.run-build.lock"
  flock 9
  if ! { cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_TESTS=ON -DKIVO_BENCH=OFF &&
         cmake --build "$BUILD" --parallel "${KIVO_JOBS:-$(nproc)}" --target kivo_run; } \
       >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "run: the build failed; the whole output is in $log" >&2
    exit 1
  fi
  flock -u 9
  exec 9>&-
  BIN=$BUILD/bin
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
# runtime folder in their environment: one grep over all of them, so that the
# end of an interrupted run does not wait on a process per process.
scope_pids() {
  local f p
  for f in $(grep -lzxF "XDG_RUNTIME_DIR=$scope" /proc/[0-9]*/environ 2>/dev/null); do
    p=${f%/environ}
    [ -O "$p" ] && echo "${p#/proc/}"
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
programs="HXCOM kivo_demo DEMO.RQ DEMO.SB"
[ "$mode" = update ] && programs="HXCOM HXUpdate"
for f in $programs "$BIN"/*.so*; do
  f=${f##*/}
  ln "$BIN/$f" "$inst/$f" 2>/dev/null || cp -p "$BIN/$f" "$inst/$f"
done

broker_args=(--user "$USER_ID" --password "$PASSWORD")
if [ "$mode" = demo ]; then
  broker_args+=(--server 301 --push-rate 2 --push-size 32 --quotes
    --reply "TRQ00001=SAMSUNG ELEC        0000070000000001234567" --bars TRQ00002=250)
else
  # The release the version server (server 201) serves, as a vendor would put
  # it out: two files changed since the installation's copies and one new.
  rel=$scope/release
  mkdir -p "$rel/data" "$inst/data"
  printf 'Kivo terminal, release 2\n' >"$rel/NOTICE.TXT"
  printf '005930;SAMSUNG ELEC\n000660;SK HYNIX\n' >"$rel/data/CODES.TXT"
  printf '20260101\n20260216\n20260217\n' >"$rel/data/HOLIDAYS.TXT"
  touch -d '2026-03-02 09:00:00' "$rel/NOTICE.TXT" "$rel"/data/*
  printf 'Kivo terminal, release 1\n' >"$inst/NOTICE.TXT"
  printf '005930;SAMSUNG ELEC\n' >"$inst/data/CODES.TXT"
  # A stand-in for the host's login program, which HXUpdate starts when it is
  # done: it sets the event the updater waits for.
  cp "$BIN/hxupdate_fake_login" "$inst/HXLogin"
  # The version user's settings: a file of the user's only (mode 0600).
  export XDG_CONFIG_HOME=$scope/config
  mkdir -p "$XDG_CONFIG_HOME/kivo"
  ( umask 077; printf 'USER_ID=%s\nPASSWORD=%s\nPUBLIC_KEY=%s\n' "$USER_ID" "$PASSWORD" "key$RANDOM" \
      >"$XDG_CONFIG_HOME/kivo/HXUpdate.conf" )
  broker_args+=(--release "$rel")
fi

# The broker on ephemeral ports; its first line names the login port.
"$BIN/kivo_sim_broker" "${broker_args[@]}" >"$out" &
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
main="[MAIN]\r\nCOM_PROGRAM=HXCOM\r\nMAIN_PROGRAM=kivo_demo\r\n"
[ "$mode" = update ] &&
  main="[MAIN]\r\nSHARE_NAME=KIVORUN${scope##*.}\r\nGROUP_ID=0001\r\nCOM_PROGRAM=HXCOM\r\nLOGIN_PROGRAM=HXLogin\r\nMAIN_PROGRAM=HXTS\r\nUPDATE_PROGRAM=HXUpdate\r\n"
printf "$main"'[SERVER]\r\nSERVER_IP=127.0.0.1\r\nSERVER_PORT=%s\r\nMAIN_THREAD=4\r\nWAIT_TIME=5\r\nLANG_TYPE=K\r\n' \
  "$port" >"$inst/HXSERVER.INF"

# The programs run in the background and the script waits for them: a shell
# runs its traps only once a program in the foreground has ended, so a SIGINT
# to the script alone would wait for the whole run.
if [ "$mode" = demo ]; then
  set +e
  # The user's --chart is kivo_demo's (it takes the last one given).
  [ -n "$chart_given" ] || demo_args+=(--chart "$BIN/kivo_demo_chart.png")
  "$inst/kivo_demo" "${demo_args[@]}" &
  wait $!
  rc=$?
  set -e
  exit "$rc"
fi

# The files of the installation that are neither programs nor run-time output,
# each with its checksum.
data_files() {
  (cd "$inst" && find . -type f ! -path './log/*' ! -path './Temp/*' ! -name '*.so*' \
     ! -name HXCOM ! -name HXUpdate ! -name HXLogin ! -name HXSERVER.INF ! -name login.ran -printf '%P\n' |
     sort | while read -r f; do printf '%s %s\n' "$(md5sum <"$f" | cut -c1-32)" "$f"; done)
}

# One run of the updater (called with -e off): what it changed, the lines it
# logged, its exit code.
update_once() {
  local before logged rc
  before=$(data_files)
  logged=$(cat "$inst/log/HXUpdate.log" 2>/dev/null | wc -l)
  "$inst/HXUpdate" >"$scope/update.out" 2>&1 &
  wait $!
  rc=$?
  LC_ALL=C join -j 2 -a 1 -a 2 -e none -o 0,1.1,2.1 <(printf '%s\n' "$before" | grep . | LC_ALL=C sort -k2) \
    <(data_files | LC_ALL=C sort -k2) |
    while read -r f old new; do
      if [ "$old" = none ]; then echo "  new: $f"
      elif [ "$new" = none ]; then echo "  removed: $f"
      elif [ "$old" != "$new" ]; then echo "  changed: $f"
      else echo "  unchanged: $f"; fi
    done
  tail -n +"$((logged + 1))" "$inst/log/HXUpdate.log" 2>/dev/null | sed 's/^/  log: /'
  echo "  HXUpdate: exit code $rc"
  return "$rc"
}

echo "update: the release served (version server 201): $(cd "$rel" && find . -type f -printf '%P\n' | LC_ALL=C sort | paste -sd ' ')"
echo "update: HXUpdate in a scratch installation with no VERSION.INF (everything listed is fetched)"
set +e
update_once
rc=$?
set -e
if [ "$rc" -eq 0 ]; then
  printf 'Kivo terminal, release 3\n' >"$rel/NOTICE.TXT"
  touch -d '2026-03-09 09:00:00' "$rel/NOTICE.TXT"
  echo "update: the release changes NOTICE.TXT; HXUpdate again (VERSION.INF says what it has)"
  set +e
  update_once
  rc=$?
  set -e
fi
exit "$rc"
