# What a task import checks of a foreign export before it writes anything: member names sorted,
# and the job file's catalog and backup lists paired and checked.
hg_fuzz_target(import_members_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_members_fuzz.cpp LIBS taskimport)
