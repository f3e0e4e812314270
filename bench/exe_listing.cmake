add_executable(hg_exe_listing ${CMAKE_CURRENT_LIST_DIR}/exe_listing.cpp)
target_link_libraries(hg_exe_listing PRIVATE lanvik32_documents)
hg_string_table(hg_exe_listing ../lanvik32/resources/strings/viewer.txt)
