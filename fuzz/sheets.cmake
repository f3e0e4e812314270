# The 1-2-3, Symphony and Works worksheet reader and its text walkers, on every kind.
hg_fuzz_target(lotus_sheet_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/sheets/lotus_sheet_fuzz.cpp LIBS lanvik32_sheets)
hg_string_table(lotus_sheet_fuzz ../lanvik32/resources/strings/viewer.txt)
# The Excel workbook reader and its text walker.
hg_fuzz_target(excel_workbook_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/sheets/excel_workbook_fuzz.cpp LIBS lanvik32_sheets)
hg_string_table(excel_workbook_fuzz ../lanvik32/resources/strings/viewer.txt)
