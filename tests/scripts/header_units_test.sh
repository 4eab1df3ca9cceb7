#!/usr/bin/env bash
# Every public header of the installed packages compiles on its own, as a host
# program's file that includes only that header: this build installed into a
# temporary prefix, one unit per header (#include <kivo/...> and nothing else)
# configured against it through find_package(Kivo), and the compiler's front
# end run on each (-fsyntax-only). A failing unit names its header.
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

# Most of a unit's time goes to Qt's headers. A unit whose header includes
# <QWidget>, <QObject> or <QString> (itself or through other installed
# headers, whose includes come before their code) starts from the largest of
# them precompiled: its header would have read all of that before its first
# line of code anyway, so a name it lacks is still missing and a type it only
# declares is still incomplete. The other units, and those that meet a
# conditional (#if) on the way, start from nothing.
set(roots QWidget QObject QString)
function(direct_includes file out)
  file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*(include|if)")
  set(found)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "include")
      list(APPEND found "<#if>")
      continue()
    endif()
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" name "${line}")
    if(EXISTS "${root}/kivo/${name}")
      list(APPEND found "kivo/${name}")
    elseif(EXISTS "${root}/${name}")
      list(APPEND found "${name}")
    else()
      list(APPEND found "<${name}>")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
foreach(r IN LISTS roots ITEMS none)
  set(units_${r})
endforeach()
foreach(h IN LISTS headers)
  set(todo "${h}")
  set(read)
  set(qt)
  while(todo)
    list(POP_FRONT todo f)
    if(f IN_LIST read)
      continue()
    endif()
    list(APPEND read "${f}")
    string(MAKE_C_IDENTIFIER "${f}" id)
    if(NOT DEFINED includes_${id})
      direct_includes("${f}" includes_${id})
    endif()
    foreach(i IN LISTS includes_${id})
      if(i MATCHES "^<")
        list(APPEND qt "${i}")
      else()
        list(APPEND todo "${i}")
      endif()
    endforeach()
  endwhile()
  set(group none)
  foreach(r IN LISTS roots)
    if("<#if>" IN_LIST qt)
      break()
    endif()
    if("<${r}>" IN_LIST qt)
      set(group ${r})
      break()
    endif()
  endforeach()
  set(unit "${CMAKE_CURRENT_BINARY_DIR}/${h}.cpp")
  file(CONFIGURE OUTPUT "${unit}" CONTENT "#include <${h}>\n" @ONLY)
  list(APPEND units_${group} "${unit}")
endforeach()

get_directory_property(imported IMPORTED_TARGETS)
foreach(r IN LISTS roots ITEMS none)
  if(NOT units_${r})
    continue()
  endif()
  add_library(units_${r} OBJECT ${units_${r}})
  # The front end only: declarations, inline code and the templates it
  # instantiates are checked, nothing is generated.
  set_source_files_properties(${units_${r}} PROPERTIES COMPILE_OPTIONS -fsyntax-only)
  if(NOT r STREQUAL "none")
    target_precompile_headers(units_${r} PRIVATE <${r}>)
  endif()
  foreach(t IN LISTS imported)
    get_target_property(type ${t} TYPE)
    if(t MATCHES "^Kivo::" AND NOT type STREQUAL "EXECUTABLE")
      target_link_libraries(units_${r} PRIVATE ${t})
    endif()
  endforeach()
  list(LENGTH units_${r} n)
  message(STATUS "${n} units from ${r}")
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
