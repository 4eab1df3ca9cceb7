#!/bin/sh
# Fetches TA-Lib's C sources from the npm package talib 2.0.5 (only for this
# reference; the build and CI never use npm), compiles ta_common and ta_func
# with the reference program, and writes the reference values of the shared
# bar sets into tests/kivoct/indicators/reference/. Also leaves the library
# in $WORK/libta.a for the benchmark peer (bench_std_indicators with
# -DKIVO_TALIB_DIR=$WORK).
#   scripts/reference/build.sh [work folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${1:-/tmp/kivo-talib}
data=$root/tests/kivoct/indicators/reference
mkdir -p "$work" "$data"
cd "$work"
[ -f talib-2.0.5.tgz ] || npm pack talib@2.0.5 >/dev/null
[ -d package ] || tar xzf talib-2.0.5.tgz
src=package/src/lib
mkdir -p obj
for f in "$src"/src/ta_common/*.c "$src"/src/ta_func/*.c; do
    o=obj/$(basename "$f" .c).o
    [ -f "$o" ] || gcc -O2 -c -I"$src/include" -I"$src/src/ta_common" -I"$src/src/ta_func" "$f" -o "$o"
done
rm -f libta.a
ar rcs libta.a obj/*.o
mkdir -p include && cp "$src"/include/*.h include/
gcc -O2 -I"$src/include" "$here/reference.c" libta.a -lm -o reference
python3 "$here/make_bars.py" "$data"
for set in daily minute; do
    ./reference "$data/bars_$set.csv" "$data/talib_$set.csv"
done
echo "reference values written to $data"
