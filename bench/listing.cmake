add_executable(hg_list_archive ${CMAKE_CURRENT_LIST_DIR}/list_archive.cpp)
target_link_libraries(hg_list_archive PRIVATE listing)
