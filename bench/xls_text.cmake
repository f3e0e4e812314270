add_executable(hg_xls_text ${CMAKE_CURRENT_LIST_DIR}/xls_text.cpp)
target_link_libraries(hg_xls_text PRIVATE lanvik32_sheets)
hg_string_table(hg_xls_text ../lanvik32/resources/strings/viewer.txt)
