# The ZIP reader over untrusted archives: directory, entry records, member data.
hg_fuzz_target(zip_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_reader_fuzz.cpp LIBS zipengine)
# The two repair passes over damaged archive files, and the archives they write back.
hg_fuzz_target(zip_repair_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_repair_fuzz.cpp LIBS zipengine)
# The reader of members' extra fields (NTFS and extended times among them), and the time fields
# the writer makes read back exactly.
hg_fuzz_target(member_extra_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/member_extra_fuzz.cpp LIBS zipengine)
