# cmake -DBUILD=DIR -DWORK=DIR -DSOURCE=DIR -DLIBDIR=lib -DCOMPILER=CXX -DC_COMPILER=CC -DFLAGS=...
#       -DGENERATOR=G -P install_check.cmake
# Installs the build into a prefix in WORK, moves the prefix elsewhere, runs
# the installed commands from there on the bundled memo, checks the
# package's version against what the commands print, compiles each installed
# header alone as C and as C++, and builds and runs two host programs, one in
# C and one in C++, against the moved prefix's package and headers.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: exit ${result}\n${out}${err}")
  endif()
  set(printed "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_same produced expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${produced} ${expected} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${produced} differs from ${expected}")
  endif()
endfunction()

set(memo ${SOURCE}/samples/memo)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/staged)
# Nothing in an install names its prefix: the commands find their libraries
# relative to themselves, the package its files relative to itself.
file(RENAME ${WORK}/staged ${WORK}/prefix)
set(prefix ${WORK}/prefix)

# An installed command, whose every library of the system (as the dynamic
# loader reports what it loads) comes from the prefix.
function(run_installed)
  run(${CMAKE_COMMAND} -E env LD_DEBUG=files ${ARGN})
  string(REGEX MATCHALL "file=[^ ]*/lib(sg2prs7|vx[a-z]+)\\.so" loaded "${printed}")
  if(NOT loaded)
    message(FATAL_ERROR "${ARGV0} loaded none of the system's libraries:\n${printed}")
  endif()
  foreach(file IN LISTS loaded)
    if(NOT file MATCHES "^file=${prefix}/${LIBDIR}/")
      message(FATAL_ERROR "${ARGV0} loaded ${file}, which is not in ${prefix}/${LIBDIR}")
    endif()
  endforeach()
endfunction()

run_installed(${prefix}/bin/sg2prs ${memo}/memo.sgm ${memo}/memo.lgc ${memo}/memo.map ${WORK}/memo.txt)
expect_same(${WORK}/memo.txt ${memo}/memo.expected)
run_installed(${prefix}/bin/dtd2evt ${memo}/memo.dtd ${WORK}/memo.evt)
run_installed(${prefix}/bin/evt2dtd ${WORK}/memo.evt ${WORK}/memo.dtd)
file(READ ${WORK}/memo.dtd written)
if(NOT written MATCHES "^<!--<Title>A short memo" OR NOT written MATCHES "<!ELEMENT memo  - - \\(head , body\\) >")
  message(FATAL_ERROR "the installed evt2dtd wrote:\n${written}")
endif()

# The package's version, as find_package reads it: a host that asks for 1.0
# gets it, one that asks for another major version does not. Each command
# prints the same version.
function(version_compatible wanted result)
  set(PACKAGE_FIND_VERSION ${wanted})
  string(REPLACE "." ";" parts ${wanted})
  list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
  set(CMAKE_SIZEOF_VOID_P ${SIZEOF_VOID_P})
  include(${prefix}/${LIBDIR}/cmake/PresslingSgml/PresslingSgmlConfigVersion.cmake)
  set(${result} ${PACKAGE_VERSION_COMPATIBLE} PARENT_SCOPE)
  set(package_version ${PACKAGE_VERSION} PARENT_SCOPE)
endfunction()
version_compatible(1.0 one)
version_compatible(2.0 two)
if(NOT one OR two)
  message(FATAL_ERROR "the package ${package_version} takes 1.0: '${one}', 2.0: '${two}'")
endif()
foreach(command sg2prs dtd2evt evt2dtd)
  run(${prefix}/bin/${command} --version)
  if(NOT printed STREQUAL "${command} ${package_version}\n")
    message(FATAL_ERROR "${command} --version printed '${printed}', the package is ${package_version}")
  endif()
endforeach()

# Each installed header compiles alone, from the prefix alone, as C and as
# C++.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/*.h)
if(NOT headers)
  message(FATAL_ERROR "the install put no header under ${prefix}/include")
endif()
set(warnings -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I${prefix}/include)
foreach(header IN LISTS headers)
  file(WRITE ${WORK}/header_alone.c "#include <${header}>\n")
  file(WRITE ${WORK}/header_alone.cpp "#include <${header}>\n")
  run(${C_COMPILER} -std=c11 ${warnings} ${WORK}/header_alone.c)
  run(${COMPILER} -std=c++11 ${warnings} ${WORK}/header_alone.cpp)
  run(${COMPILER} -std=c++20 ${warnings} ${WORK}/header_alone.cpp)
endforeach()

run(${CMAKE_COMMAND} -S ${SOURCE}/tests/install/host -B ${WORK}/host -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${COMPILER}
    "-DCMAKE_C_FLAGS=${FLAGS}" "-DCMAKE_CXX_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/host)
run(${WORK}/host/installed_host ${memo}/memo.sgm ${memo}/memo.lgc ${memo}/memo.map ${WORK}/host.txt
    ${memo}/memo.dtd)
expect_same(${WORK}/host.txt ${memo}/memo.expected)
set(expected "converted: status 0\nentity manager: ${memo}/memo.dtd\nparser: asks for its main input\n")
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "the host printed:\n${printed}instead of:\n${expected}")
endif()

# The C host converts the memo, and parses a DTD that reads the memo's DTD
# as an external parameter entity found through a catalog into the event
# file that the installed dtd2evt writes.
file(WRITE ${WORK}/outer.dtd "<!ENTITY % memo PUBLIC \"-//Pressling//DTD Memo//EN\">\n%memo;\n")
file(WRITE ${WORK}/memo.cat "PUBLIC \"-//Pressling//DTD Memo//EN\" \"${memo}/memo.dtd\"\n")
run_installed(${prefix}/bin/dtd2evt -c ${WORK}/memo.cat ${WORK}/outer.dtd ${WORK}/outer.evt)
run(${WORK}/host/c_host ${memo}/memo.sgm ${memo}/memo.lgc ${memo}/memo.map ${WORK}/c_host.txt
    ${WORK}/outer.dtd ${WORK}/memo.cat ${WORK}/c_host.evt)
expect_same(${WORK}/c_host.txt ${memo}/memo.expected)
set(expected "converted: status 0\nparsed: ${WORK}/outer.dtd into ${WORK}/c_host.evt\n")
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "the C host printed:\n${printed}instead of:\n${expected}")
endif()
expect_same(${WORK}/c_host.evt ${WORK}/outer.evt)
message(STATUS "installed into a prefix, moved it, and converted the memo with its commands and the C and C++ hosts "
               "of its package")
