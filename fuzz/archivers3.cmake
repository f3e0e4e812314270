# Foreign archive readers of the third set: each fuzz input is one archive file, listed and
# then extracted.
hg_fuzz_target(lha_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/archivers/lha_fuzz.cpp LIBS archivers)
hg_fuzz_target(mme_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/archivers/mme_fuzz.cpp LIBS archivers)
