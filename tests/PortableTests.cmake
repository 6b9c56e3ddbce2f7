# The layer's core, the engine and the entry routine's choice of mode on every
# system: built and run natively on Linux, and cross-built for Windows and run under Wine.
if(WIN32)
  # Debian ships GoogleTest's source; built here with the cross compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(KESTRUNE_GTEST gtest)
else()
  find_package(GTest REQUIRED)
  set(KESTRUNE_GTEST GTest::gtest)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/TestSources.cmake)
add_executable(kestrune_portable_tests ${KESTRUNE_PORTABLE_TEST_SOURCES})
target_link_libraries(kestrune_portable_tests PRIVATE kestrune_app ${KESTRUNE_GTEST})
if(NOT WIN32)
  target_link_libraries(kestrune_portable_tests PRIVATE kestrune_qt_backend)
endif()
target_include_directories(kestrune_portable_tests PRIVATE ${tests_dir})
kestrune_target_options(kestrune_portable_tests)

if(WIN32)
  # One test for the whole program: each start of Wine costs about half a second.
  # On a screen of its own, as every Wine program of the tests: Wine's desktop
  # process, started without one, would outlive the program and refuse windows
  # to the next program that has a screen.
  add_test(NAME Wine.PortableUnitTests COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/on-xvfb.sh
                                               ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kestrune_portable_tests>)
  # Each Wine test runs in a fresh prefix of its own, a copy of one template.
  set_tests_properties(Wine.PortableUnitTests PROPERTIES LABELS unit TIMEOUT 600
    ENVIRONMENT "KESTRUNE_WINE_TEMPLATE=${CMAKE_BINARY_DIR}/wine-prefix-template")
else()
  include(GoogleTest)
  gtest_discover_tests(kestrune_portable_tests PROPERTIES LABELS unit DISCOVERY_TIMEOUT 60)
endif()

# The forms, driven as a user drives them, on every system: Qt's offscreen
# platform here, the Win32 backend under Wine.
if(WIN32)
  # With the program's resources: its manifest's common controls and its icon.
  set(KESTRUNE_FORM_DRIVER ${tests_dir}/forms/DriverWin32.cpp ${CMAKE_BINARY_DIR}/Kestrune.rc)
else()
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  set(KESTRUNE_FORM_DRIVER ${tests_dir}/forms/DriverQt.cpp)
endif()
add_executable(kestrune_form_tests ${KESTRUNE_FORM_TEST_SOURCES} ${KESTRUNE_FORM_DRIVER})
target_link_libraries(kestrune_form_tests PRIVATE kestrune_app ${KESTRUNE_GTEST})
if(NOT WIN32)
  target_link_libraries(kestrune_form_tests PRIVATE kestrune_qt_backend Qt6::Test)
endif()
target_include_directories(kestrune_form_tests PRIVATE ${tests_dir})
kestrune_target_options(kestrune_form_tests)

if(WIN32)
  add_test(NAME Wine.FormTests COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/on-xvfb.sh
                                       ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kestrune_form_tests>)
  set_tests_properties(Wine.FormTests PROPERTIES LABELS ui TIMEOUT 600
    ENVIRONMENT "KESTRUNE_WINE_TEMPLATE=${CMAKE_BINARY_DIR}/wine-prefix-template")
else()
  gtest_discover_tests(kestrune_form_tests PROPERTIES LABELS ui ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                       DISCOVERY_TIMEOUT 60)
endif()
