# The file list's window filled with a large catalog, for file_list_window.sh.
if(TARGET views_gui)
  add_executable(hg_file_list_window ${CMAKE_CURRENT_LIST_DIR}/gui/file_list_window.cpp)
  target_link_libraries(hg_file_list_window PRIVATE views_gui)
  hg_use_wx(hg_file_list_window)
  hg_string_table(hg_file_list_window ../harrowg9/resources/strings/views.txt ../harrowg9/resources/strings/shell.txt
                  ../harrowg9/resources/strings/task_model.txt ../harrowg9/resources/strings/foundation_helpers.txt)
endif()
