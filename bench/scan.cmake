add_executable(hg_scan_tree ${CMAKE_CURRENT_LIST_DIR}/scan_tree.cpp)
target_link_libraries(hg_scan_tree PRIVATE engine)
