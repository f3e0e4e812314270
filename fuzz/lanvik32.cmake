# The BMP reader of the viewer library, and what it hands on to the transforms.
hg_fuzz_target(bmp_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/lanvik32/bmp_reader_fuzz.cpp LIBS lanvik32_image)
