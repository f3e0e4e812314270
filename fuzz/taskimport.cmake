# What a task import checks of a foreign export before it writes anything: member names sorted,
# and the job file's catalog and backup lists paired and checked.
# Built from the one source it checks: the module's library would bring most of the program.
hg_fuzz_target(import_members_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_members_fuzz.cpp
  ${PROJECT_SOURCE_DIR}/harrowg9/taskimport/import_members.cpp LIBS harrowg9_core)
