# The ZIP reader over untrusted archives: directory, entry records, member data.
hg_fuzz_target(zip_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_reader_fuzz.cpp LIBS zipengine)
# The two repair passes over damaged archive files, and the archives they write back.
hg_fuzz_target(zip_repair_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_repair_fuzz.cpp LIBS zipengine)
