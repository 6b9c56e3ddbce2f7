# Kestrune.scr for Windows with its resources, its downloads (zip and
# installer), and its tests under Wine.
# The icon file from the drawings the Linux build installs, one per size
# (scripts/draw-glyphs.py); no dates, so that every build makes the same bytes.
set(KESTRUNE_ICON_PNGS)
foreach(size 16 20 24 32 40 48 64 256)
  list(APPEND KESTRUNE_ICON_PNGS ${CMAKE_SOURCE_DIR}/src/res/icons/kestrune-${size}.png)
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/kestrune.ico
  COMMAND convert ${KESTRUNE_ICON_PNGS} -define png:exclude-chunks=date,time ${CMAKE_BINARY_DIR}/kestrune.ico
  DEPENDS ${KESTRUNE_ICON_PNGS} VERBATIM)
configure_file(packaging/windows/Kestrune.manifest.in ${CMAKE_BINARY_DIR}/Kestrune.manifest @ONLY)
configure_file(packaging/windows/Kestrune.rc.in ${CMAKE_BINARY_DIR}/Kestrune.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/Kestrune.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/kestrune.ico;${CMAKE_BINARY_DIR}/Kestrune.manifest")
enable_language(RC)
add_executable(kestrune_scr WIN32 src/app/main.cpp ${CMAKE_BINARY_DIR}/Kestrune.rc)
set_target_properties(kestrune_scr PROPERTIES OUTPUT_NAME Kestrune SUFFIX ".scr"
                                              RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(kestrune_scr PRIVATE kestrune_app)
target_compile_definitions(kestrune_scr PRIVATE KESTRUNE_VERSION="${PROJECT_VERSION}")
kestrune_target_options(kestrune_scr)
# A release program carries no debug sections; its symbols stay beside it in
# Kestrune.scr.debug, which the program names, for reading a crash.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_custom_command(TARGET kestrune_scr POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug Kestrune.scr Kestrune.scr.debug
    COMMAND ${CMAKE_STRIP} --strip-debug --strip-unneeded Kestrune.scr
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=Kestrune.scr.debug Kestrune.scr
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
endif()
# The downloads for Windows users: the zip and the installer (make release
# lays them out in dist/).
set(KESTRUNE_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/Kestrune-${PROJECT_VERSION}-windows-x64.zip)
set(KESTRUNE_WINDOWS_SETUP ${CMAKE_BINARY_DIR}/Kestrune-${PROJECT_VERSION}-setup.exe)
add_custom_command(OUTPUT ${KESTRUNE_WINDOWS_ZIP} ${KESTRUNE_WINDOWS_SETUP}
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/windows-dist.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
               ${KESTRUNE_VERSION_DOTS}
  DEPENDS kestrune_scr ${CMAKE_BINARY_DIR}/kestrune.ico scripts/windows-dist.sh scripts/sign.sh LICENSE
          packaging/windows/Kestrune.nsi packaging/windows/README.txt
  VERBATIM)
add_custom_target(kestrune_windows_dist ALL DEPENDS ${KESTRUNE_WINDOWS_ZIP} ${KESTRUNE_WINDOWS_SETUP})
# The tests under Wine, and the programs bench-live measures against.
if(KESTRUNE_TESTS)
  enable_testing()
  include(tests/PortableTests.cmake)
  # The floor that make bench-live measures the Windows program against.
  enable_language(C)
  add_executable(kestrune_floor WIN32 bench/floor-win.c)
  target_link_options(kestrune_floor PRIVATE -static)
  # The ticker's line drawn by GDI and blended by the canvas from one drawing.
  add_executable(kestrune_text_bench bench/text-win.cpp)
  target_link_libraries(kestrune_text_bench PRIVATE kestrune_app)
  kestrune_target_options(kestrune_text_bench)
  # The program under Wine on a virtual X server, driven by real input, and
  # inside a host window of a test program of its own.
  add_executable(kestrune_preview_host tests/wine/PreviewHost.cpp)
  target_link_options(kestrune_preview_host PRIVATE -static)
  kestrune_target_options(kestrune_preview_host)
  # The backend's windows and the saver's forms on them, checked through the system.
  add_executable(kestrune_win32_ui_tests tests/wine/ControlsTest.cpp tests/wine/FormsTest.cpp tests/wine/TextTest.cpp
                                         tests/common/portable_main.cpp tests/forms/DriverWin32.cpp
                                         ${CMAKE_BINARY_DIR}/Kestrune.rc)
  target_include_directories(kestrune_win32_ui_tests PRIVATE tests)
  target_link_libraries(kestrune_win32_ui_tests PRIVATE kestrune_app gtest)
  kestrune_target_options(kestrune_win32_ui_tests)
  add_test(NAME Wine.Win32Controls COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/on-xvfb.sh
                                           ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kestrune_win32_ui_tests>)
  # Every Wine test has a fresh prefix of its own (a copy of one template, made
  # once), and with it a Wine server and a screen that no other test shares.
  set(wine_template "KESTRUNE_WINE_TEMPLATE=${CMAKE_BINARY_DIR}/wine-prefix-template")
  set_tests_properties(Wine.Win32Controls PROPERTIES LABELS ui TIMEOUT 600 ENVIRONMENT "${wine_template}")
  # The dialog laid out at 150 % and 200 %, each in a prefix at that resolution.
  foreach(dpi 144 192)
    add_test(NAME Wine.DialogAt${dpi}Dpi COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/on-xvfb.sh
             ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kestrune_win32_ui_tests>
             --gtest_filter=Win32Forms.TheDialogIsLaidOutAtTheScreensResolution)
    set_tests_properties(Wine.DialogAt${dpi}Dpi PROPERTIES LABELS ui TIMEOUT 600
      ENVIRONMENT "${wine_template};KESTRUNE_WINE_DPI=${dpi};KESTRUNE_EXPECTED_PPI=${dpi}")
  endforeach()
  # Two monitors, as Wine learns them from Xinerama.
  add_test(NAME Wine.two_monitors COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/wine-e2e.sh two_monitors
                                           $<TARGET_FILE:kestrune_scr> $<TARGET_FILE:kestrune_preview_host>
                                           ${KESTRUNE_FRAME_SHOT})
  set_tests_properties(Wine.two_monitors PROPERTIES LABELS e2e TIMEOUT 600
    ENVIRONMENT "${wine_template};KESTRUNE_WINE_MONITORS=xinerama")
  set(KESTRUNE_FRAME_SHOT ${CMAKE_SOURCE_DIR}/build/tests/kestrune_frame_shot CACHE FILEPATH
      "The Linux build's one-frame renderer, which the pictures under Wine are compared with")
  # One test per scenario, each on a virtual screen of its own.
  foreach(scenario full_screen colour_wheel_matches_linux stored_colours_match_linux dialog_enter_saves colour_picker
                   dialog_escape_and_other_arguments locked_program_folder report_gives_back_the_keyboard
                   locked_settings_at_start preview_in_host preview_asleep_unseen)
    add_test(NAME Wine.${scenario} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/wine-e2e.sh ${scenario}
                                            $<TARGET_FILE:kestrune_scr> $<TARGET_FILE:kestrune_preview_host>
                                            ${KESTRUNE_FRAME_SHOT})
    set_tests_properties(Wine.${scenario} PROPERTIES LABELS e2e TIMEOUT 600 ENVIRONMENT "${wine_template}")
  endforeach()
  # The installer installs silently and leaves nothing behind when uninstalled.
  add_test(NAME Wine.InstallerInstallsAndUninstalls
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/installer-test.sh ${KESTRUNE_WINDOWS_SETUP}
                        $<TARGET_FILE:kestrune_scr>)
  set_tests_properties(Wine.InstallerInstallsAndUninstalls PROPERTIES LABELS e2e TIMEOUT 600
    ENVIRONMENT "${wine_template}")
  # The downloads signed with a throwaway certificate, and unsigned without one.
  add_test(NAME Wine.DownloadsSignedWhenACertificateIsGiven
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/signing-test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(Wine.DownloadsSignedWhenACertificateIsGiven PROPERTIES LABELS e2e TIMEOUT 600
                       ENVIRONMENT "${wine_template}")
  # What the zip and the source tarball hold.
  add_test(NAME Release.ZipAndSourceTarballContents
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/dist-test.sh ${KESTRUNE_WINDOWS_ZIP}
                        $<TARGET_FILE:kestrune_scr> ${PROJECT_VERSION})
  set_tests_properties(Release.ZipAndSourceTarballContents PROPERTIES LABELS unit SKIP_RETURN_CODE 77)
endif()
