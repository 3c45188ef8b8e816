vx_add_test(buffered_file_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/buffered_file_test.cpp
  LIBS vx_platform_files test_support
  LABELS platform)
