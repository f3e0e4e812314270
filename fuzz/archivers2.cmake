# Foreign archive readers of the second set: each fuzz input is one archive file, listed and
# then extracted.
hg_fuzz_target(uue_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/archivers/uue_fuzz.cpp LIBS archivers)
hg_fuzz_target(hqx_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/archivers/hqx_fuzz.cpp LIBS archivers)
hg_fuzz_target(cab_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/archivers/cab_fuzz.cpp LIBS archivers)
hg_fuzz_target(arj_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/archivers/arj_fuzz.cpp LIBS archivers)
