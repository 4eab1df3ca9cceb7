#!/usr/bin/env bash
# The host code of README.md as a host program's developer copies it: the
# ```cpp blocks of each README section, in order, in one source file (each
# line marked with its README line, so a compile error names it), followed by
# that section's steps from readme_host/, which call the blocks' functions as
# a screen would and check what the user would see; readme_host/main.cpp runs
# them. Built against this build installed into a temporary prefix, through
# find_package(Kivo), and run offscreen in a scratch folder. Then the README's
# length.
#
#   readme_blocks_test.sh <source folder> <build folder> <C++ compiler> "<compile and link flags>"
set -euo pipefail
src=$1 build=$2 cxx=$3 flags=$4
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d "${TMPDIR:-/tmp}/kivo-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/host" "$work/run" "$work/config"
readme=$src/README.md
steps=$src/tests/scripts/readme_host
# One source file per README section that has blocks, named after its heading
# ("## A chart on a host's screen": a-chart-on-a-hosts-screen.cpp); each
# section's blocks stand on their own, with their own includes.
awk -v readme="$readme" -v out="$work/host" '
  /^## / {
    slug = tolower(substr($0, 4)); gsub(/[^a-z0-9 -]/, "", slug); gsub(/ /, "-", slug)
    next
  }
  /^```cpp[[:space:]]*$/ {
    if (slug == "") { print "README.md: a cpp block before the first section" > "/dev/stderr"; exit 1 }
    inside = 1; blocks++; file = out "/" slug ".cpp"
    printf "#line %d \"%s\"\n", NR + 1, readme >> file
    next
  }
  inside && /^```[[:space:]]*$/ { inside = 0; next }
  inside { print >> file }
  END {
    if (inside) { print "README.md: a cpp block is not closed" > "/dev/stderr"; exit 1 }
    if (blocks == 0) { print "README.md: no cpp block" > "/dev/stderr"; exit 1 }
  }' "$readme"
# Each section's steps follow its blocks; steps whose section lost its blocks are drift.
for step in "$steps"/*.cpp; do
  name=$(basename "$step")
  [ "$name" = main.cpp ] && continue
  [ -f "$work/host/$name" ] || { echo "README.md has no cpp block in the section of readme_host/$name"; exit 1; }
  printf '#line 1 "%s"\n' "$step" >>"$work/host/$name"
  cat "$step" >>"$work/host/$name"
done
cp "$steps/main.cpp" "$work/host/main.cpp"
cat >"$work/host/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(KivoReadmeBlocks LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
find_package(Kivo REQUIRED)
file(GLOB sources ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
add_executable(readme_blocks ${sources})
target_link_libraries(readme_blocks PRIVATE Kivo::KivoChart Kivo::KivoControls Kivo::KivoNet Qt6::Widgets)
kivo_deploy_runtime(readme_blocks)
CMAKE

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
cmake -S "$work/host" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags" >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }

mkdir -m 700 "$work/runtime"
cd "$work/run"
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen \
  "$work/build/readme_blocks" "$work/run"

# The README is a newcomer's first page: within 300 lines, detail in the folders' own READMEs.
lines=$(wc -l <"$readme")
[ "$lines" -le 300 ] || { echo "README.md has $lines lines, more than 300: move detail to the folders' own READMEs"; exit 1; }
