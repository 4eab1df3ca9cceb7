#!/usr/bin/env bash
# Every public header of the installed packages compiles on its own, as a host
# program's file that includes only that header: this build installed into a
# temporary prefix, one unit per header (#include <kivo/...> and nothing else)
# configured against it through find_package(Kivo), and the compiler's front
# end run on each (-fsyntax-only: declarations, inline code and the templates
# it instantiates are checked; nothing is generated). A failing unit names its
# header.
#
#   header_units_test.sh <build folder> <C++ compiler>
# KIVO_JOBS: compile jobs (default: the number of processors).
set -euo pipefail
build=$1 cxx=$2
jobs=${KIVO_JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/kivo-headers.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/units"
cat >"$work/units/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(KivoHeaderUnits LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
find_package(Kivo REQUIRED)
get_filename_component(root "${Kivo_DIR}/../../../include" ABSOLUTE)
file(GLOB_RECURSE headers RELATIVE "${root}" "${root}/kivo/*.h")
list(LENGTH headers count)
if(count EQUAL 0)
  message(FATAL_ERROR "no public headers below ${root}/kivo")
endif()
set(units)
foreach(h IN LISTS headers)
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${h}.cpp" CONTENT "#include <${h}>\n" @ONLY)
  list(APPEND units "${CMAKE_CURRENT_BINARY_DIR}/${h}.cpp")
endforeach()
add_library(header_units OBJECT ${units})
target_compile_options(header_units PRIVATE -fsyntax-only)
get_directory_property(imported IMPORTED_TARGETS)
foreach(t IN LISTS imported)
  get_target_property(type ${t} TYPE)
  if(t MATCHES "^Kivo::" AND NOT type STREQUAL "EXECUTABLE")
    target_link_libraries(header_units PRIVATE ${t})
  endif()
endforeach()
CMAKE

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log"
cmake -S "$work/units" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
if ! cmake --build "$work/build" --parallel "$jobs" -- -k 0 >"$work/build.log" 2>&1; then
  grep -E "error|^FAILED" "$work/build.log" | head -200
  echo "headers that do not compile on their own:"
  sed -n 's#^FAILED: .*/\(kivo/.*\.h\)\.cpp\.o.*#  \1#p' "$work/build.log"
  exit 1
fi
count=$(find "$work/prefix/include/kivo" -name '*.h' | wc -l)
echo "$count installed headers compile on their own"
