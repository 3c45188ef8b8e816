# The fuzz build: -DVX_FUZZ=ON with clang configures a tree in which every
# library and harness carries libFuzzer's coverage instrumentation with
# AddressSanitizer and UBSan, and the target `fuzzers` builds the fuzz targets
# of tests/fuzz, only what they link or load, and their seeds. scripts/fuzz
# runs them.
#
# The filter libraries and the converter's shared library link with
# --no-undefined, so they cannot leave the sanitizer and coverage entry points
# for the executable to supply: everything links against the shared sanitizer
# runtime instead, and each target exports libFuzzer's coverage entry points
# so that a library loaded with dlopen reports its edges to it.

option(VX_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(VX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VX_FUZZ needs clang: configure with "
                        "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(VX_SANITIZE)
    message(FATAL_ERROR "VX_FUZZ brings its own sanitizers: leave VX_SANITIZE off")
  endif()

  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
                  OUTPUT_VARIABLE vx_asan_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${vx_asan_runtime}")
    message(FATAL_ERROR "VX_FUZZ: clang's shared sanitizer runtime is missing "
                        "(Debian package libclang-rt-14-dev)")
  endif()
  get_filename_component(vx_sanitizer_runtime_dir ${vx_asan_runtime} DIRECTORY)

  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_link_options(-fsanitize=address,undefined -shared-libsan
                   -Wl,-rpath,${vx_sanitizer_runtime_dir})

  add_custom_target(fuzzers)
endif()

# vx_add_fuzzer(NAME SOURCES files... [LIBS targets...] [LOADS targets...])
# A libFuzzer target, built by `fuzzers` and run by scripts/fuzz. LOADS names
# the shared libraries it opens with dlopen, so that they are built with it.
# Nothing is defined outside the fuzz build.
function(vx_add_fuzzer name)
  if(NOT VX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;LOADS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  # The driver would name the C++ library before the shared sanitizer
  # runtime, which must come first: -nostdlib++ keeps it out there, and it
  # is linked last instead.
  target_link_libraries(${name} PRIVATE ${F_LIBS} stdc++)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer -nostdlib++
                      "-Wl,--export-dynamic-symbol=__sanitizer_cov_*"
                      "-Wl,--export-dynamic-symbol=__sancov_*")
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    EXCLUDE_FROM_ALL ON)
  if(F_LOADS)
    add_dependencies(${name} ${F_LOADS})
  endif()
  add_dependencies(fuzzers ${name})
endfunction()
