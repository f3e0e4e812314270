add_executable(hg_image_decode ${CMAKE_CURRENT_LIST_DIR}/image_decode.cpp)
target_link_libraries(hg_image_decode PRIVATE lanvik32_image)
