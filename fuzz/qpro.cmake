# Quattro Pro notebooks: loading, page sizing and the text walker in each of its modes.
hg_fuzz_target(qpro_notebook_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/sheets/qpro_notebook_fuzz.cpp LIBS lanvik32_sheets)
