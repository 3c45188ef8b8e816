# What `cmake --install` puts where, and how the commands find their
# libraries.
#
# The build lays out its commands and libraries as an install does (bin/ and
# lib/ under the build tree, the same relative directories under the
# prefix), so that one path relative to a command's own directory reaches
# its libraries in both, and an installed tree may be moved as a whole.

include(GNUInstallDirs)

foreach(dir BINDIR LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    message(FATAL_ERROR "CMAKE_INSTALL_${dir} must be relative to the prefix: the commands find "
                        "their libraries relative to themselves")
  endif()
endforeach()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})

# vx_command_libraries(COMMAND MACRO LIBRARY [MACRO LIBRARY]...)
# COMMAND loads each LIBRARY (a shared library of the tree) from the path
# that MACRO holds, relative to the command's own directory, and is built
# after it. The command is installed beside the libraries.
function(vx_command_libraries command)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR odd "${count} % 2")
  if(count EQUAL 0 OR odd)
    message(FATAL_ERROR "vx_command_libraries(${command}): give MACRO LIBRARY pairs")
  endif()
  file(RELATIVE_PATH library_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
  while(pairs)
    list(POP_FRONT pairs macro library)
    target_compile_definitions(${command} PRIVATE ${macro}="${library_dir}/$<TARGET_FILE_NAME:${library}>")
    add_dependencies(${command} ${library})
  endwhile()
  install(TARGETS ${command} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# vx_install_package()
# The five libraries, the C headers a host includes and a CMake package file
# with its version: a host program calls find_package(PresslingSgml 1.0) and
# links PresslingSgml::sg2prs7 (or a filter library), whose include directory
# holds, each header compiling alone as C and as C++,
#   sg2prs7/export.h          SGMLToPressling and its statuses
#   vx/vxtsenv.h              the environment's export
#   vx/vxeman.h               the entity manager's exports and StringBufferRecord
#   vx/vxparser.h             the DTD parser's and the DTD writer's exports
#   vx/EventRecord.h          the record a parser, its host and the streams share
#   vx/EventCodes.h           and the codes that travel in it
#   vx/SgmlMessageLocation.h  where a message of the DTD parser was raised
#   vx/SgmlMessageCodes.h     and which message it is
# Called once, after every library is defined.
function(vx_install_package)
  set(package PresslingSgml)
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${package})
  install(TARGETS sg2prs7 vxtsenv vxeman vxsgml vxsgex
          EXPORT ${package}Targets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/converter/driver/export.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sg2prs7)
  install(FILES ${PROJECT_SOURCE_DIR}/filters/environment/include/vxtsenv.h
                ${PROJECT_SOURCE_DIR}/filters/entitymanager/include/vxeman.h
                ${PROJECT_SOURCE_DIR}/filters/foundation/include/vx/vxparser.h
                ${PROJECT_SOURCE_DIR}/filters/foundation/include/vx/EventRecord.h
                ${PROJECT_SOURCE_DIR}/filters/foundation/include/vx/EventCodes.h
                ${PROJECT_SOURCE_DIR}/filters/sgmlparser/include/SgmlMessageLocation.h
                ${PROJECT_SOURCE_DIR}/filters/sgmlparser/include/SgmlMessageCodes.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vx)
  install(EXPORT ${package}Targets NAMESPACE ${package}:: DESTINATION ${package_dir})
  # A host that asks for 1.0 gets any 1.x of the same word size.
  include(CMakePackageConfigHelpers)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/${package}ConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/${package}Config.cmake
                ${PROJECT_BINARY_DIR}/${package}ConfigVersion.cmake
          DESTINATION ${package_dir})
endfunction()
