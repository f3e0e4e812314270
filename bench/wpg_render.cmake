add_executable(hg_wpg_render ${CMAKE_CURRENT_LIST_DIR}/wpg_render.cpp)
target_link_libraries(hg_wpg_render PRIVATE lanvik32_documents)
