# The BMP reader of the viewer library, and what it hands on to the transforms.
hg_fuzz_target(bmp_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/lanvik32/bmp_reader_fuzz.cpp LIBS lanvik32_image)
# Photos, scans, icons and programs' icon groups.
foreach(_reader jpeg_reader png_reader tiff_reader ico_reader module_icon)
  hg_fuzz_target(${_reader}_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/lanvik32/${_reader}_fuzz.cpp LIBS lanvik32_image)
endforeach()
