include_guard(GLOBAL)
# Installation and the CMake package of Kivo: `cmake --install` puts the
# libraries into lib/, the programs and the libraries the programs load from
# their own folder (HXClient, Skrivel) into bin/, public headers under
# include/kivo/ and the package into lib/cmake/Kivo, so that a host program
# can say
#
#   find_package(Kivo REQUIRED)
#   target_link_libraries(host PRIVATE Kivo::KivoNet)
#
# and include <kivo/net/UKivoTRMgr.h> (or "net/UKivoTRMgr.h").
#
# Every exported target is named once, in kivo_install_package() below; a target
# that this tree does not build is skipped, so a library may come and go.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KIVO_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kivo)

# kivo_export(<target> [HEADERS <folder>...] [PROGRAM_FOLDER])
# Installs the target (when it exists) into the export set, with the *.h files of
# the named source folders under include/kivo/<folder>. PROGRAM_FOLDER: a
# library the programs load from their own folder, installed into bin/.
function(kivo_export target)
  cmake_parse_arguments(E "PROGRAM_FOLDER" "" "HEADERS" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  # A library whose users would need a target outside the package stays out of
  # it (with a warning) rather than break the configuration.
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
    if(type STREQUAL "STATIC_LIBRARY")
      get_target_property(more ${target} LINK_LIBRARIES)
      list(APPEND deps ${more})
    endif()
    get_property(exported GLOBAL PROPERTY KIVO_EXPORTED)
    foreach(dep IN LISTS deps)
      if(dep AND NOT dep MATCHES "\\$<" AND TARGET ${dep})
        get_target_property(imported ${dep} IMPORTED)
        if(NOT imported AND NOT dep IN_LIST exported)
          message(WARNING "${target} is left out of the installed package: it links ${dep}, which is not in it")
          return()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY KIVO_EXPORTED ${target})
  # Include folders inside the tree hold only while building; the installed
  # package names include/kivo (and include, for <kivo/...>).
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(dirs)
    set(fixed)
    foreach(d IN LISTS dirs)
      if(d MATCHES "^(${PROJECT_SOURCE_DIR}|${PROJECT_BINARY_DIR})")
        list(APPEND fixed "$<BUILD_INTERFACE:${d}>")
      else()
        list(APPEND fixed "${d}")
      endif()
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${fixed}")
  endif()
  target_include_directories(${target} INTERFACE
    $<INSTALL_INTERFACE:${KIVO_INSTALL_INCLUDEDIR}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

  set(libdir ${CMAKE_INSTALL_LIBDIR})
  if(E_PROGRAM_FOLDER)
    set(libdir ${CMAKE_INSTALL_BINDIR})
  endif()
  install(TARGETS ${target} EXPORT KivoTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${libdir}
    ARCHIVE DESTINATION ${libdir})
  foreach(folder IN LISTS E_HEADERS)
    file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(h IN LISTS headers)
      get_filename_component(sub ${h} DIRECTORY)
      install(FILES ${PROJECT_SOURCE_DIR}/${folder}/${h} DESTINATION ${KIVO_INSTALL_INCLUDEDIR}/${folder}/${sub})
    endforeach()
  endforeach()
endfunction()

# The package: called once, after every folder has been added.
function(kivo_install_package)
  # Libraries, lowest layer first (a library comes after those it links). A new
  # library gets one line here, e.g. kivo_export(<name> HEADERS platform/chart).
  kivo_export(KivoPlatform HEADERS platform/win32 platform/vcl)
  kivo_export(KivoWidgets HEADERS platform/widgets)
  kivo_export(KivoChartLayer HEADERS platform/chart)
  kivo_export(KivoCommon HEADERS common)
  kivo_export(KivoNet HEADERS net)
  kivo_export(KivoControls HEADERS controls)
  kivo_export(KivoChart HEADERS kivoct)
  kivo_export(HXClient HEADERS hxclient PROGRAM_FOLDER)
  if(TARGET HXClient)
    # The client's packet header takes the push ring's layout from the
    # communication process: installed with it, so that it compiles.
    install(FILES ${PROJECT_SOURCE_DIR}/comproc/PushRing.h DESTINATION ${KIVO_INSTALL_INCLUDEDIR}/comproc)
  endif()
  kivo_export(Skrivel PROGRAM_FOLDER)
  # Programs.
  kivo_export(HXCOM)
  kivo_export(HXUpdate)
  kivo_export(kivo_demo)
  if(TARGET kivo_demo)
    install(FILES ${PROJECT_SOURCE_DIR}/hxclient/demo/DEMO.RQ ${PROJECT_SOURCE_DIR}/hxclient/demo/DEMO.SB
      DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()

  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/Kivo)
  install(EXPORT KivoTargets NAMESPACE Kivo:: DESTINATION ${cmakedir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KivoConfig.cmake.in
    ${PROJECT_BINARY_DIR}/KivoConfig.cmake INSTALL_DESTINATION ${cmakedir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/KivoConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/KivoConfig.cmake ${PROJECT_BINARY_DIR}/KivoConfigVersion.cmake
    DESTINATION ${cmakedir})
endfunction()
