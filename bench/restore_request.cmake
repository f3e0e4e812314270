# One restore run, headless, for restore_vs_unzip.sh and the restore tests.
add_executable(hg_restore_request ${CMAKE_CURRENT_LIST_DIR}/restore_request.cpp)
target_link_libraries(hg_restore_request PRIVATE engine)
hg_string_table(hg_restore_request ../harrowg9/resources/strings/restore_run.txt ../harrowg9/resources/strings/runner.txt
                ../harrowg9/resources/strings/run_engine.txt ../harrowg9/resources/strings/task_model.txt
                ../harrowg9/resources/strings/foundation_helpers.txt)
foreach(tests engine_tests wizards_tests)  # their tests run it
  if(TARGET ${tests})
    add_dependencies(${tests} hg_restore_request)
  endif()
endforeach()
# A restore calls none of the shell services, mail or printing: their libraries are never mapped;
# libcrypto only once a protected archive is read.
add_test(NAME hg_restore_request_loads_no_gio_mail_printer_or_crypto_library
  COMMAND ${PROJECT_SOURCE_DIR}/tests/support/loads-none-of.sh "lib(gio-2\\.0|curl|cups|crypto)\\." $<TARGET_FILE:hg_restore_request>)
