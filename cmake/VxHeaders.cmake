# vx_public_headers(TARGET PREFIX DIRECTORY)
# Makes the headers in DIRECTORY reachable, as "PREFIX/name.h", to TARGET and
# to whatever links it, and nothing else of the source tree: TARGET's public
# include directory is one of the build tree's that holds a single link,
# PREFIX, to DIRECTORY. A source that includes the header of a library it
# does not link then fails to compile, so the links between the libraries
# are the arrows between their folders.
function(vx_public_headers target prefix directory)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${prefix} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${prefix})
    file(CREATE_LINK ${directory} ${root}/${prefix} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
