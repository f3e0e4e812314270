# The run-length decoder of 4- and 8-bit pictures, straight and through the DIB transfers.
hg_fuzz_target(rle_decoder_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/draw/rle_decoder_fuzz.cpp LIBS platform_draw)
