# Catalog files: each fuzz input is one catalog, read whole (entries unpacked, blocks), entries
# alone and one attached block.
hg_fuzz_target(zif_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tasks/zif_reader_fuzz.cpp LIBS tasks)
