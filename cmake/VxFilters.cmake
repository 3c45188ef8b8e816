# vx_add_filter_library(NAME SOURCES files... EXPORTS names...)
# A filter library: a shared library with its own copy of the foundation,
# everything hidden but the listed C functions (through a generated version
# script), no undefined symbols, its own references bound inside itself, and
# a CTest comparing its dynamic symbols with the list.
function(vx_add_filter_library name)
  cmake_parse_arguments(F "" "" "SOURCES;EXPORTS" ${ARGN})
  if(NOT F_EXPORTS)
    message(FATAL_ERROR "vx_add_filter_library(${name}): EXPORTS is empty")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  list(JOIN F_EXPORTS ";\n    " globals)
  # CONFIGURE writes only when the text changes, so a re-run relinks nothing.
  file(CONFIGURE OUTPUT ${script}
       CONTENT "{\n  global:\n    ${globals};\n  local:\n    *;\n};\n")
  add_library(${name} SHARED ${F_SOURCES})
  # Object libraries are not transitive: every library links the foundation itself.
  target_link_libraries(${name} PRIVATE vx_foundation)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${script})
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${script} -Wl,--no-undefined -Wl,-Bsymbolic)
  vx_check_exports(${name} ${script})
endfunction()
