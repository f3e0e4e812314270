# File-list blocks as catalogs and list files carry them: each fuzz input is one block, mapped
# both ways and searched.
hg_fuzz_target(files_block_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_block_fuzz.cpp LIBS common)
