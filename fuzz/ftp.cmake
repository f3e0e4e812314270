# FTP listings as servers send them: each fuzz input is one "LIST" answer, parsed line by line
# by both parsers.
hg_fuzz_target(ftp_listing_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ftp/ftp_listing_fuzz.cpp LIBS ftp)
