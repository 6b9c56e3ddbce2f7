# Kestrune.scr for Windows with its resources and its downloads (zip and
# installer). Its tests are in tests/WineTests.cmake.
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
