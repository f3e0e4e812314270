add_executable(hg_md5_file ${CMAKE_CURRENT_LIST_DIR}/md5_file.cpp)
target_link_libraries(hg_md5_file PRIVATE common)
