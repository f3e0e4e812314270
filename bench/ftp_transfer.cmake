# One FTP upload or download through the engine, for ftp_vs_curl.sh and the FTP tests.
add_executable(hg_ftp_transfer ${CMAKE_CURRENT_LIST_DIR}/ftp_transfer.cpp)
target_link_libraries(hg_ftp_transfer PRIVATE ftp_test_run_thread)
hg_string_table(hg_ftp_transfer ../harrowg9/resources/strings/ftp.txt ../harrowg9/resources/strings/progress.txt)
if(TARGET ftp_tests)
  add_dependencies(ftp_tests hg_ftp_transfer)  # its tests run it
endif()
