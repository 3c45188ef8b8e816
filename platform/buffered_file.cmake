# The buffered file of the entity manager's streams: the only code of the
# filter libraries that touches POSIX.
add_library(vx_platform_files STATIC ${CMAKE_CURRENT_LIST_DIR}/buffered_file.cpp)
target_include_directories(vx_platform_files PUBLIC ${PROJECT_SOURCE_DIR})
