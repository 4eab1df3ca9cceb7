# One translation unit that includes every public header of the installed
# packages: a host screen may put a chart beside an order ladder and a code box,
# so no two headers may define the same name. The list is read from the
# installed include tree at configure time, so a new header is checked with the
# rest; the object is compiled with the host and linked into nothing.
get_filename_component(kivo_include_root "${Kivo_DIR}/../../../include" ABSOLUTE)
file(GLOB_RECURSE kivo_public_headers RELATIVE "${kivo_include_root}" "${kivo_include_root}/kivo/*.h")
list(SORT kivo_public_headers)
list(LENGTH kivo_public_headers kivo_public_header_count)
if(kivo_public_header_count EQUAL 0)
  message(FATAL_ERROR "no public headers below ${kivo_include_root}/kivo")
endif()
set(kivo_all_headers_text "")
foreach(h IN LISTS kivo_public_headers)
  string(APPEND kivo_all_headers_text "#include <${h}>\n")
endforeach()
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/kivo_all_headers.cpp" CONTENT "${kivo_all_headers_text}" @ONLY)

add_library(kivo_all_headers OBJECT "${CMAKE_CURRENT_BINARY_DIR}/kivo_all_headers.cpp")
get_directory_property(kivo_imported IMPORTED_TARGETS)
foreach(t IN LISTS kivo_imported)
  if(t MATCHES "^Kivo::")
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      target_link_libraries(kivo_all_headers PRIVATE ${t})
    endif()
  endif()
endforeach()
