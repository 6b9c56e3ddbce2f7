# The tests of the browser's build, in headless Chromium, from the same sources
# as on the desktop: the layer's core, the engine and the entry routine's
# choice of mode, and the forms on the browser's backend, driven as a user
# drives them (forms/DriverWeb.cpp); files in the test program's own memory
# (the C library's POSIX files), the windows the page's.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(${CMAKE_CURRENT_LIST_DIR}/TestSources.cmake)
# The tests write and read the settings as files: POSIX's, which the page's
# storage stands in for in the program.
add_library(kestrune_web_test_files OBJECT ${CMAKE_SOURCE_DIR}/src/platform/posix/FileStream.cpp
                                           ${CMAKE_SOURCE_DIR}/src/platform/posix/SysUtils.cpp)
target_link_libraries(kestrune_web_test_files PRIVATE kestrune_core)
kestrune_target_options(kestrune_web_test_files)
set(KESTRUNE_WEB_TEST_LINK "--js-library=${KESTRUNE_WEB_LIBRARY}" -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
                           -sDISABLE_EXCEPTION_CATCHING=0 -sEXIT_RUNTIME=1)

add_executable(kestrune_portable_tests ${KESTRUNE_PORTABLE_TEST_SOURCES} $<TARGET_OBJECTS:kestrune_web_test_files>)

add_executable(kestrune_form_tests ${KESTRUNE_FORM_TEST_SOURCES} ${tests_dir}/forms/DriverWeb.cpp
                                   $<TARGET_OBJECTS:kestrune_web_test_files>)

foreach(target kestrune_portable_tests kestrune_form_tests)
  set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${target} PRIVATE ${tests_dir})
  target_link_libraries(${target} PRIVATE kestrune_app gtest)
  kestrune_target_options(${target})
  target_link_options(${target} PRIVATE ${KESTRUNE_WEB_TEST_LINK})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KESTRUNE_WEB_LIBRARY})
endforeach()
configure_file(${tests_dir}/web/tests.html ${CMAKE_BINARY_DIR}/tests/index.html COPYONLY)
