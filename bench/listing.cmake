add_executable(hg_list_archive ${CMAKE_CURRENT_LIST_DIR}/list_archive.cpp)
target_link_libraries(hg_list_archive PRIVATE listing)
# The system-trust script lists a mail message with it; built with the mail reader's tests.
if(TARGET archivers_mail_tests)
  add_dependencies(archivers_mail_tests hg_list_archive)
endif()
# A listing reads no protected member: libcrypto is not mapped at its start.
add_test(NAME hg_list_archive_loads_no_crypto_library
  COMMAND ${PROJECT_SOURCE_DIR}/tests/support/loads-none-of.sh "libcrypto\\." $<TARGET_FILE:hg_list_archive>)
