# FTP listings as servers send them: each fuzz input is one "LIST" answer, parsed line by line
# by both parsers.
# Built from the parsers' sources: the FTP engine's library would bring the run and its dialogs.
set(_ftp_dir ${PROJECT_SOURCE_DIR}/harrowg9/ftp)
hg_fuzz_target(ftp_listing_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ftp/ftp_listing_fuzz.cpp
  ${_ftp_dir}/listing_entries.cpp ${_ftp_dir}/ftp_list_parser.cpp ${_ftp_dir}/loose_list_parser.cpp
  ${_ftp_dir}/listing_time.cpp ${_ftp_dir}/transfer_plan.cpp LIBS harrowg9_core)
