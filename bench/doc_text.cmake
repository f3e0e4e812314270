add_executable(hg_doc_text ${CMAKE_CURRENT_LIST_DIR}/doc_text.cpp)
target_link_libraries(hg_doc_text PRIVATE lanvik32_documents)
