# Kestrune.scr for Linux, installed as Debian lays out its savers, and its package.
add_executable(kestrune_scr src/app/main.cpp)
set_target_properties(kestrune_scr PROPERTIES OUTPUT_NAME Kestrune.scr SUFFIX ""
                                              RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(kestrune_scr PRIVATE kestrune_app)
# The Qt module calls the layer in the program: the program exports it, whole.
set_target_properties(kestrune_scr PROPERTIES ENABLE_EXPORTS ON)
target_link_options(kestrune_scr PRIVATE LINKER:--whole-archive $<TARGET_FILE:kestrune_core> $<TARGET_FILE:kestrune_system>
                                         $<TARGET_FILE:kestrune_platform> LINKER:--no-whole-archive)
add_dependencies(kestrune_scr kestrune_qt)
target_compile_definitions(kestrune_scr PRIVATE KESTRUNE_VERSION="${PROJECT_VERSION}")
kestrune_target_options(kestrune_scr)
if(NOT KESTRUNE_SANITIZE AND NOT KESTRUNE_FUZZ)
  # The start files' compiler banners too: nothing in the program that it does not use.
  add_custom_command(TARGET kestrune_scr POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:kestrune_scr>)
  add_custom_command(TARGET kestrune_qt POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:kestrune_qt>)
endif()
include(cmake/IdleProgram.cmake)

# Installed the way Debian lays out XScreenSaver's savers: the program in
# libexec/xscreensaver (where XScreenSaver and MATE's screen saver look), a link
# in bin, XScreenSaver's description, MATE's theme, XSecureLock's saver, the
# settings' desktop entry and icon, and the manual pages.
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kestrune)
set(KESTRUNE_SAVER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
install(TARGETS kestrune_scr RUNTIME DESTINATION ${KESTRUNE_SAVER_DIR})
install(TARGETS kestrune_qt LIBRARY DESTINATION ${KESTRUNE_MODULE_DIR})
install(FILES packaging/kestrune.scr.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES src/res/kestrune.xpm DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
# The sizes the icon theme lists (hicolor's index.theme), drawn each at its own
# size (scripts/draw-glyphs.py); 20 and 40 are Windows' alone.
foreach(size 16 22 24 32 36 48 64 72 96 128 192 256 512)
  install(FILES src/res/icons/kestrune-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME kestrune.png)
endforeach()
install(FILES src/res/icons/kestrune.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Manual pages and the changelog compressed as Debian wants them: best, no name or time.
# The manual pages name the version.
configure_file(packaging/Kestrune.scr.6.in ${CMAKE_BINARY_DIR}/doc/Kestrune.scr.6 @ONLY)
configure_file(packaging/kestrune-xscreensaver-add.6.in ${CMAKE_BINARY_DIR}/doc/kestrune-xscreensaver-add.6 @ONLY)
configure_file(packaging/kestrune-idle.6.in ${CMAKE_BINARY_DIR}/doc/kestrune-idle.6 @ONLY)
foreach(doc ${CMAKE_BINARY_DIR}/doc/Kestrune.scr.6 ${CMAKE_BINARY_DIR}/doc/kestrune-xscreensaver-add.6
            ${CMAKE_BINARY_DIR}/doc/kestrune-idle.6
            ${CMAKE_SOURCE_DIR}/debian/changelog)
  get_filename_component(name ${doc} NAME)
  if(name STREQUAL "changelog")
    set(name changelog.Debian)
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/${name}.gz
    COMMAND gzip -9nc ${doc} > ${CMAKE_BINARY_DIR}/doc/${name}.gz
    DEPENDS ${doc} VERBATIM)
  list(APPEND KESTRUNE_DOCS ${CMAKE_BINARY_DIR}/doc/${name}.gz)
endforeach()
add_custom_target(kestrune_docs ALL DEPENDS ${KESTRUNE_DOCS})
install(FILES ${CMAKE_BINARY_DIR}/doc/Kestrune.scr.6.gz ${CMAKE_BINARY_DIR}/doc/kestrune-xscreensaver-add.6.gz
              ${CMAKE_BINARY_DIR}/doc/kestrune-idle.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The files that name the program's absolute place are written for the prefix
# being installed to (also the package's /usr).
install(CODE "set(KESTRUNE_SOURCE \"${CMAKE_SOURCE_DIR}\")
  set(KESTRUNE_SAVER_DIR \"${KESTRUNE_SAVER_DIR}\")
  set(KESTRUNE_BIN_DIR \"${CMAKE_INSTALL_BINDIR}\")
  set(KESTRUNE_LIBEXEC_DIR \"${CMAKE_INSTALL_LIBEXECDIR}\")
  set(KESTRUNE_DATA_DIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT cmake/InstallGenerated.cmake)

# make deb: a Debian package of the same set under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_VENDOR "The Kestrune authors")
set(CPACK_PACKAGE_CONTACT "The Kestrune authors <kestrune@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rotating ribbon spiral screen saver with the date and time")
set(CPACK_PACKAGE_DESCRIPTION "A ribbon spiral rotates 25 times a second, in two colours or through a colour
wheel, optionally leaving trails, with the date and time drifting across it.
It runs under XScreenSaver, MATE's screen saver and XSecureLock, natively on
Wayland, and by itself full screen, inside another window, or as its settings
dialog.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Natively on Wayland with Qt's Wayland platform (else through Xwayland); and a face for the dates in Chinese, Japanese and Korean, which the ticker's lacks.
# ICU, which the program loads by name while it reads a locale's names, and
# the text libraries, loaded when text is first drawn (no link for the
# package's tools to see).
string(REGEX MATCH "^[0-9]+" KESTRUNE_ICU_MAJOR "${ICU_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libicu${KESTRUNE_ICU_MAJOR}, libfreetype6, libfontconfig1, libharfbuzz0b")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-noto-cjk | fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | mate-screensaver | xsecurelock, swaylock")
# The sway configuration in /etc is the administrator's to change.
file(WRITE ${CMAKE_BINARY_DIR}/deb-control/conffiles "/etc/sway/config.d/60-kestrune-idle.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/deb-control/conffiles)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/kestrune")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
