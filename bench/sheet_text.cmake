add_executable(hg_sheet_text ${CMAKE_CURRENT_LIST_DIR}/sheet_text.cpp)
target_link_libraries(hg_sheet_text PRIVATE lanvik32_sheets)
hg_string_table(hg_sheet_text ../lanvik32/resources/strings/viewer.txt)
