# The preview pane's readers of files it finds: the type table file beside the program and BMP
# files.
# Each reader with the routines it uses, the image engine linked in: not through the preview
# module, which loads the viewer library, whose second copy of the platform's globals the
# sanitizer refuses.
set(_preview_dir ${PROJECT_SOURCE_DIR}/harrowg9/preview)
hg_fuzz_target(preview_table_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview/preview_table_fuzz.cpp
  ${_preview_dir}/preview_type_groups.cpp ${_preview_dir}/bounded_file.cpp LIBS platform_base)
hg_fuzz_target(dib_file_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview/dib_file_fuzz.cpp ${_preview_dir}/viewers/dib_file.cpp
  ${_preview_dir}/bounded_file.cpp ${_preview_dir}/viewers/preview_dibs.cpp ${_preview_dir}/viewers/preview_palettes.cpp
  LIBS lanvik32_image common)
