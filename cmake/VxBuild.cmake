# Helpers shared by every CMakeLists.txt of the tree.

# vx_add_child_directories([EXCEPT names...])
# Adds every immediate child directory of the current source directory that
# holds a CMakeLists.txt, in name order, but those named. A new stage or
# library needs no edit of its parent.
function(vx_add_child_directories)
  cmake_parse_arguments(D "" "" "EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  if(D_EXCEPT)
    list(REMOVE_ITEM children ${D_EXCEPT})
  endif()
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vx_add_test(NAME SOURCES files... [LIBS targets...] [LABELS labels...])
# A GoogleTest executable whose cases become CTest tests at test time.
function(vx_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(VX_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM test_precompiled)
    # GCC 12 does not keep these warnings quiet inside the standard string's
    # inline code when that code comes from a precompiled header: the same
    # file compiled without one gives none of them.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TEST_LIST ${name}_TESTS)
  # Labels given to gtest_discover_tests lose all but the first on their
  # way to each test, so the labels are set by a script of our own that
  # CTest reads after the discovered tests, from the list of their names.
  if(T_LABELS)
    set(labels "${T_LABELS}")
    set(list_variable ${name}_TESTS)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake @ONLY CONTENT
         "if(@list_variable@)\n  set_tests_properties(\${@list_variable@} PROPERTIES LABELS \"@labels@\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  endif()
endfunction()

# vx_check_exports(TARGET VERSION_SCRIPT)
# A CTest that compares the shared library's defined dynamic symbols with the
# global: names of its linker version script.
function(vx_check_exports target script)
  add_test(NAME exports.${target}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/check_exports.sh $<TARGET_FILE:${target}> ${script})
  set_tests_properties(exports.${target} PROPERTIES LABELS exports)
endfunction()
