# The task model's stored records over untrusted member bytes: task records of every layout and
# job files.
hg_fuzz_target(task_records_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/task_records_fuzz.cpp LIBS records)
# Catalog files: each fuzz input is one catalog, read whole (entries unpacked, blocks), entries
# alone and one attached block.
# Built from the catalog readers' sources: the task model's library would bring its dialogs.
set(_tasks_dir ${PROJECT_SOURCE_DIR}/harrowg9/tasks)
hg_fuzz_target(zif_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/zif_reader_fuzz.cpp ${_tasks_dir}/zif_reader.cpp
  ${_tasks_dir}/zif_file.cpp ${_tasks_dir}/zif_entry_names.cpp ${_tasks_dir}/memory_block_packing.cpp
  LIBS zipengine common records platform_ui)
