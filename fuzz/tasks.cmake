# The task model's stored records over untrusted member bytes: task records of every layout and
# job files.
hg_fuzz_target(task_records_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/task_records_fuzz.cpp LIBS records)
# Catalog files: each fuzz input is one catalog, read whole (entries unpacked, blocks), entries
# alone and one attached block.
hg_fuzz_target(zif_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/zif_reader_fuzz.cpp LIBS tasks)
