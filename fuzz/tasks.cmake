# The task model's stored records over untrusted member bytes: task records of every layout and
# job files.
hg_fuzz_target(task_records_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/task_records_fuzz.cpp LIBS records)
