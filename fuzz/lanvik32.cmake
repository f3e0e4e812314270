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
foreach(_kind "wmf;kWmfType" "emf;kEmfType" "clp;kClipboardFileType")
  list(GET _kind 0 _extension)
  list(GET _kind 1 _type)
  hg_fuzz_target(${_extension}_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/lanvik32/metafile_reader_fuzz.cpp
                 LIBS lanvik32_image)
  target_compile_definitions(${_extension}_reader_fuzz PRIVATE HG_METAFILE_EXTENSION=".${_extension}"
                             HG_METAFILE_TYPE=${_type})
endforeach()
