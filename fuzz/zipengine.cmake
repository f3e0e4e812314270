# The ZIP reader over untrusted archives: directory, entry records, member data.
hg_fuzz_target(zip_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_reader_fuzz.cpp LIBS zipengine)
