# The BMP reader of the viewer library, and what it hands on to the transforms.
hg_fuzz_target(bmp_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/lanvik32/bmp_reader_fuzz.cpp LIBS lanvik32_image)
# The Targa, GIF, PCX and FLI/FLC readers of the viewer library, and the animated GIF player.
foreach(name targa_reader_fuzz gif_reader_fuzz gif_animation_fuzz pcx_reader_fuzz fli_frames_fuzz)
  hg_fuzz_target(${name} SOURCES ${CMAKE_CURRENT_LIST_DIR}/lanvik32/${name}.cpp LIBS lanvik32_image common)
endforeach()
# Photos, scans, icons and programs' icon groups.
foreach(_reader jpeg_reader png_reader tiff_reader ico_reader module_icon)
  hg_fuzz_target(${_reader}_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/lanvik32/${_reader}_fuzz.cpp LIBS lanvik32_image)
endforeach()
# Windows metafiles, enhanced metafiles and clipboard files: read, drawn, recorded and written.
foreach(_reader wmf_reader emf_reader clp_reader)
  hg_fuzz_target(${_reader}_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/lanvik32/${_reader}_fuzz.cpp LIBS lanvik32_image)
endforeach()
