add_executable(hg_image_codec ${CMAKE_CURRENT_LIST_DIR}/image_codec.cpp)
target_link_libraries(hg_image_codec PRIVATE lanvik32_image)
