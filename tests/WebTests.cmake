# The tests of the browser's build, in headless Chromium: the forms on the
# browser's backend, driven as a user drives them (forms/DriverWeb.cpp), from
# the same sources as on the desktop; files in the test program's own memory
# (the C library's POSIX files), the windows the page's.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(tests_dir ${CMAKE_CURRENT_SOURCE_DIR})
add_executable(kestrune_form_tests
  ${tests_dir}/forms/forms_main.cpp
  ${tests_dir}/forms/FormKeysTest.cpp
  ${tests_dir}/forms/FormLifeTest.cpp
  ${tests_dir}/forms/Form1Test.cpp
  ${tests_dir}/forms/Form3Test.cpp
  ${tests_dir}/forms/Form2Test.cpp
  ${tests_dir}/forms/FormScaleTest.cpp
  ${tests_dir}/forms/DriverWeb.cpp
  # The tests write and read the settings as files: POSIX's, which the page's
  # storage stands in for in the program.
  ${CMAKE_SOURCE_DIR}/src/platform/posix/FileStream.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/posix/SysUtils.cpp)
set_target_properties(kestrune_form_tests PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_include_directories(kestrune_form_tests PRIVATE ${tests_dir})
target_link_libraries(kestrune_form_tests PRIVATE kestrune_app gtest)
kestrune_target_options(kestrune_form_tests)
target_link_options(kestrune_form_tests PRIVATE "--js-library=${KESTRUNE_WEB_LIBRARY}" -sENVIRONMENT=web
                                               -sALLOW_MEMORY_GROWTH=1 -sDISABLE_EXCEPTION_CATCHING=0 -sEXIT_RUNTIME=1)
configure_file(${tests_dir}/web/tests.html ${CMAKE_BINARY_DIR}/tests/index.html COPYONLY)
set_property(TARGET kestrune_form_tests APPEND PROPERTY LINK_DEPENDS ${KESTRUNE_WEB_LIBRARY})
