# Foreign archive readers: each fuzz input is one archive file, listed and then extracted.
hg_fuzz_target(tar_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/archivers/tar_fuzz.cpp LIBS archivers)
hg_fuzz_target(cgz_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/archivers/cgz_fuzz.cpp LIBS archivers)
