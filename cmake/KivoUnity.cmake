include_guard(GLOBAL)
# Unity batches: a target's sources compiled several to a unit, so that each
# batch reads the Qt and project headers once. The builds made to test and
# debug with (Debug, RelWithDebInfo: the test command's build) compile faster
# that way. The optimiser, though, sees a batch as one unit and inlines across
# its files otherwise than file by file, and the indicators' full
# recalculations ran 15 to 30 % slower in batches; so the builds of what is run
# and installed (Release, MinSizeRel, and a build of no single type, whose
# flags a packager gives) compile file by file.
#
# KIVO_UNITY: AUTO (the build type chooses, again on every configure), ON or
# OFF (kept until changed). KIVO_UNITY_BATCH: the sources a batch holds.

set(kivo_unity_help "Compile each target's sources in batches: ON, OFF or AUTO (in batches only in Debug and RelWithDebInfo builds)")

# The option before the build type chose: its ON was the default, which nobody
# chose, and now goes back to AUTO; an OFF was chosen and stays.
get_property(kivo_unity_old_help CACHE KIVO_UNITY PROPERTY HELPSTRING)
if(kivo_unity_old_help STREQUAL "Compile each target's sources in batches (faster full builds)")
  if(KIVO_UNITY)
    set(KIVO_UNITY AUTO CACHE STRING "${kivo_unity_help}" FORCE)
  else()
    set(KIVO_UNITY OFF CACHE STRING "${kivo_unity_help}" FORCE)
  endif()
endif()
set(KIVO_UNITY AUTO CACHE STRING "${kivo_unity_help}")
set_property(CACHE KIVO_UNITY PROPERTY TYPE STRING)
set_property(CACHE KIVO_UNITY PROPERTY HELPSTRING "${kivo_unity_help}")
set_property(CACHE KIVO_UNITY PROPERTY STRINGS AUTO ON OFF)

string(TOUPPER "${KIVO_UNITY}" kivo_unity_value)
if(kivo_unity_value STREQUAL "AUTO")
  string(TOUPPER "${CMAKE_BUILD_TYPE}" kivo_unity_type)
  if(kivo_unity_type STREQUAL "DEBUG" OR kivo_unity_type STREQUAL "RELWITHDEBINFO")
    set(kivo_unity_batches ON)
  else()
    set(kivo_unity_batches OFF)
  endif()
  if(CMAKE_BUILD_TYPE)
    set(kivo_unity_why "${CMAKE_BUILD_TYPE} build")
  else()
    set(kivo_unity_why "a build of no single type")
  endif()
elseif(kivo_unity_value MATCHES "^(ON|YES|TRUE|Y|1|OFF|NO|FALSE|N|0)$")
  if(KIVO_UNITY)
    set(kivo_unity_batches ON)
  else()
    set(kivo_unity_batches OFF)
  endif()
  set(kivo_unity_why "KIVO_UNITY=${KIVO_UNITY}")
else()
  message(FATAL_ERROR "KIVO_UNITY is ${KIVO_UNITY}: AUTO, ON or OFF")
endif()

if(kivo_unity_batches)
  set(KIVO_UNITY_BATCH 12 CACHE STRING "Sources a batch holds (0: a target's sources in one)")
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KIVO_UNITY_BATCH})
  message(STATUS "Kivo: sources compiled in batches of ${KIVO_UNITY_BATCH} (${kivo_unity_why}; -DKIVO_UNITY=OFF compiles them file by file)")
else()
  set(CMAKE_UNITY_BUILD OFF)
  message(STATUS "Kivo: sources compiled file by file (${kivo_unity_why}; -DKIVO_UNITY=ON compiles them in batches)")
endif()
