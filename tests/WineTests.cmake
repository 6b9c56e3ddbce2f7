# The Windows build's tests, under Wine: the backend's windows and the forms on
# them, the whole program on virtual screens (its pictures compared with those
# of the Linux build's one-frame renderer that KESTRUNE_FRAME_SHOT names, as
# make test-windows sets it), the installer, the signing and the downloads.

# The program under Wine on a virtual X server, driven by real input, and
# inside a host window of a test program of its own.
add_executable(kestrune_preview_host ${CMAKE_CURRENT_SOURCE_DIR}/wine/PreviewHost.cpp)
target_link_options(kestrune_preview_host PRIVATE -static)
kestrune_target_options(kestrune_preview_host)
# The backend's windows and the saver's forms on them, checked through the system.
add_executable(kestrune_win32_ui_tests wine/ControlsTest.cpp wine/FormsTest.cpp wine/TextTest.cpp
                                       common/portable_main.cpp forms/DriverWin32.cpp
                                       ${CMAKE_BINARY_DIR}/Kestrune.rc)
target_include_directories(kestrune_win32_ui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kestrune_win32_ui_tests PRIVATE kestrune_app gtest)
kestrune_target_options(kestrune_win32_ui_tests)
add_test(NAME Wine.Win32Controls COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/on-xvfb.sh
                                         ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kestrune_win32_ui_tests>)
# Every Wine test has a fresh prefix of its own (a copy of one template, made
# once), and with it a Wine server and a screen that no other test shares.
set(wine_template "KESTRUNE_WINE_TEMPLATE=${CMAKE_BINARY_DIR}/wine-prefix-template")
set_tests_properties(Wine.Win32Controls PROPERTIES LABELS ui TIMEOUT 600 ENVIRONMENT "${wine_template}")
# The dialog laid out at 150 % and 200 %, each in a prefix at that resolution.
foreach(dpi 144 192)
  add_test(NAME Wine.DialogAt${dpi}Dpi COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/on-xvfb.sh
           ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kestrune_win32_ui_tests>
           --gtest_filter=Win32Forms.TheDialogIsLaidOutAtTheScreensResolution)
  set_tests_properties(Wine.DialogAt${dpi}Dpi PROPERTIES LABELS ui TIMEOUT 600
    ENVIRONMENT "${wine_template};KESTRUNE_WINE_DPI=${dpi};KESTRUNE_EXPECTED_PPI=${dpi}")
endforeach()
# Two monitors, as Wine learns them from Xinerama.
add_test(NAME Wine.two_monitors COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/wine-e2e.sh two_monitors
                                         $<TARGET_FILE:kestrune_scr> $<TARGET_FILE:kestrune_preview_host>)
set_tests_properties(Wine.two_monitors PROPERTIES LABELS e2e TIMEOUT 600
  ENVIRONMENT "${wine_template};KESTRUNE_WINE_MONITORS=xinerama")
# One test per scenario, each on a virtual screen of its own.
foreach(scenario full_screen colour_wheel_matches_linux stored_colours_match_linux dialog_enter_saves colour_picker
                 dialog_on_a_small_screen
                 dialog_escape_and_other_arguments locked_program_folder report_gives_back_the_keyboard
                 locked_settings_at_start preview_in_host preview_asleep_unseen)
  add_test(NAME Wine.${scenario} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/wine-e2e.sh ${scenario}
                                          $<TARGET_FILE:kestrune_scr> $<TARGET_FILE:kestrune_preview_host>)
  set_tests_properties(Wine.${scenario} PROPERTIES LABELS e2e TIMEOUT 600 ENVIRONMENT "${wine_template}")
endforeach()
# The installer installs silently and leaves nothing behind when uninstalled.
add_test(NAME Wine.InstallerInstallsAndUninstalls
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/installer-test.sh ${KESTRUNE_WINDOWS_SETUP}
                      $<TARGET_FILE:kestrune_scr>)
set_tests_properties(Wine.InstallerInstallsAndUninstalls PROPERTIES LABELS e2e TIMEOUT 600
  ENVIRONMENT "${wine_template}")
# The downloads signed with a throwaway certificate, and unsigned without one.
add_test(NAME Wine.DownloadsSignedWhenACertificateIsGiven
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/signing-test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(Wine.DownloadsSignedWhenACertificateIsGiven PROPERTIES LABELS e2e TIMEOUT 600
                     ENVIRONMENT "${wine_template}")
# What the zip and the source tarball hold.
add_test(NAME Release.ZipAndSourceTarballContents
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/dist-test.sh ${KESTRUNE_WINDOWS_ZIP}
                      $<TARGET_FILE:kestrune_scr> ${PROJECT_VERSION})
set_tests_properties(Release.ZipAndSourceTarballContents PROPERTIES LABELS e2e SKIP_RETURN_CODE 77)
# The portable code needs of the Win32 backend only the contract's functions.
include(${CMAKE_CURRENT_SOURCE_DIR}/ContractTest.cmake)
