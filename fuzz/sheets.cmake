# The Excel workbook reader and its text walker.
hg_fuzz_target(excel_workbook_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/sheets/excel_workbook_fuzz.cpp LIBS lanvik32_sheets)
