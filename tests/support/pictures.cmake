# The tests' PNG reader, writer and image comparer, and the readers of the terminal's sixel and
# kitty images (no GoogleTest), for the tests, the selk-image-compare tool and the fuzzers alike.
if(NOT TARGET selk_test_pictures)
  set(selk_test_pictures_dir ${CMAKE_CURRENT_LIST_DIR})
  add_library(selk_test_pictures STATIC
    ${selk_test_pictures_dir}/png_reader.cpp ${selk_test_pictures_dir}/png_writer.cpp
    ${selk_test_pictures_dir}/png_image.cpp ${selk_test_pictures_dir}/picture_views.cpp
    ${selk_test_pictures_dir}/picture_compare.cpp ${selk_test_pictures_dir}/terminal_images.cpp)
  target_include_directories(selk_test_pictures PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  if(TARGET selk_png)
    target_link_libraries(selk_test_pictures PRIVATE selk_png)
  else()  # a build of the fuzzers alone
    find_package(PNG REQUIRED)
    target_link_libraries(selk_test_pictures PRIVATE PNG::PNG)
  endif()
endif()
