include_guard(GLOBAL)

# Adds the named folders of the current source folder that hold a CMakeLists.txt.
function(kivo_add_existing_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Adds every immediate subfolder that holds a CMakeLists.txt, in name order.
function(kivo_add_all_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(dir IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# kivo_test_code(<target>)
# A test program's own code is compiled without optimisation (KIVO_TEST_CODE_O0):
# it builds about three times faster, and the code under test, in the libraries
# it links, keeps the build's optimisation. Its common headers are precompiled.
function(kivo_test_code target)
  if(KIVO_TEST_CODE_O0)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  kivo_precompile(${target} TEST)
endfunction()

# kivo_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [NOMAIN] [TIMEOUT s])
# A GoogleTest program run under CTest with the offscreen Qt platform.
# Unless NOMAIN, it links kivo_test_main (a QApplication around RUN_ALL_TESTS).
# Each test may take TIMEOUT seconds (120 unless given).
function(kivo_add_gtest name)
  cmake_parse_arguments(T "NOMAIN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  kivo_test_code(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_NOMAIN)
    target_link_libraries(${name} PRIVATE kivo_test_main)
  endif()
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${T_TIMEOUT} FIXTURES_REQUIRED kivo_programs)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# kivo_add_fuzzer(<name> SOURCES ... [LIBS ...] [SECONDS n])
# A libFuzzer target (clang builds only); CTest runs it for a few seconds.
function(kivo_add_fuzzer name)
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT KIVO_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 5)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:${name}> -max_total_time=${F_SECONDS} -rss_limit_mb=4096 -print_final_stats=1 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  file(MAKE_DIRECTORY ${corpus})
  # Seeds, when the target's folder has them.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}_seeds)
    file(GLOB seeds ${CMAKE_CURRENT_SOURCE_DIR}/${name}_seeds/*)
    file(COPY ${seeds} DESTINATION ${corpus})
  endif()
endfunction()

# kivo_add_bench(<name> SOURCES ... [LIBS ...])
# A Google Benchmark program; CTest runs it in a short mode so CI keeps it working.
function(kivo_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  if(KIVO_TESTS)
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}> --benchmark_min_time=0.01)
    set_tests_properties(${name} PROPERTIES LABELS bench TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KIVO_BENCH_SHORT=1")
  endif()
endfunction()

# kivo_folder_tests(<program> LIBS ... [TIMEOUT s] [SUPPORT_LIB name])
# The usual tests folder: every test_*.cpp of the folder goes into one GoogleTest
# program, every fuzz_*.cpp becomes its own libFuzzer target (seeds in
# fuzz_<name>_seeds/), and subfolders with a CMakeLists.txt are added. With
# SUPPORT_LIB the folder's support_* files become a static library of that
# name, which the program and the tests of other folders link.
function(kivo_folder_tests program)
  cmake_parse_arguments(K "" "TIMEOUT;SUPPORT_LIB" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
  if(K_SUPPORT_LIB AND helpers)
    add_library(${K_SUPPORT_LIB} STATIC ${helpers})
    kivo_precompile(${K_SUPPORT_LIB} TEST)
    target_link_libraries(${K_SUPPORT_LIB} PUBLIC ${K_LIBS} kivo_test_support)
    target_include_directories(${K_SUPPORT_LIB} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    set(helpers)
    list(APPEND K_LIBS ${K_SUPPORT_LIB})
  endif()
  if(tests)
    if(K_TIMEOUT)
      kivo_add_gtest(${program} SOURCES ${tests} ${helpers} LIBS ${K_LIBS} kivo_test_support TIMEOUT ${K_TIMEOUT})
    else()
      kivo_add_gtest(${program} SOURCES ${tests} ${helpers} LIBS ${K_LIBS} kivo_test_support)
    endif()
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_*.cpp)
  foreach(f IN LISTS fuzzers)
    get_filename_component(fname ${f} NAME_WE)
    kivo_add_fuzzer(${fname} SOURCES ${f} LIBS ${K_LIBS})
  endforeach()
  kivo_add_all_subdirs()
endfunction()

# Drops a compile option that add_compile_options() gave this folder, for the
# targets made after the call (in this folder and those added after it).
function(kivo_remove_directory_option option)
  get_directory_property(opts COMPILE_OPTIONS)
  list(REMOVE_ITEM opts ${option})
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${opts}")
endfunction()
