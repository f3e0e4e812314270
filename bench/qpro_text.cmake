add_executable(hg_qpro_text ${CMAKE_CURRENT_LIST_DIR}/qpro_text.cpp)
target_link_libraries(hg_qpro_text PRIVATE lanvik32_sheets)
