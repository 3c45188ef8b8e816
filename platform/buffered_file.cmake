# The buffered file of the entity manager's streams: the only code of the
# filter libraries that touches POSIX.
add_library(vx_platform_files STATIC ${CMAKE_CURRENT_LIST_DIR}/buffered_file.cpp)
vx_public_headers(vx_platform_files platform ${CMAKE_CURRENT_LIST_DIR})
# The identity of a file, by which the catalog reader reads each file once.
target_link_libraries(vx_platform_files PUBLIC vx_file_identity vx_process_descriptors)
