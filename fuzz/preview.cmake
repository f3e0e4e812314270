# The preview pane's readers of files it finds: the type table file beside the program and BMP
# files.
hg_fuzz_target(preview_table_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview/preview_table_fuzz.cpp LIBS preview)
hg_fuzz_target(dib_file_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview/dib_file_fuzz.cpp LIBS preview)
