# kestrune-idle: starts the saver on an idle session, from the compositor's
# idle notices (Wayland protocols, GNOME's on the session bus). Built beside
# Kestrune.scr, which it starts from its own folder; no Qt.
add_library(kestrune_idle_core STATIC src/idle/IdleWatch.cpp src/idle/Options.cpp)
target_include_directories(kestrune_idle_core PUBLIC src/idle)
kestrune_target_options(kestrune_idle_core)

find_package(PkgConfig REQUIRED)
pkg_check_modules(IDLE_GLIB REQUIRED IMPORTED_TARGET gio-2.0 glib-2.0)
pkg_check_modules(IDLE_WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
find_file(KDE_IDLE_XML idle.xml PATHS /usr/share/plasma-wayland-protocols REQUIRED NO_DEFAULT_PATH)
set(ext_idle_xml ${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT EXISTS ${ext_idle_xml})
  message(FATAL_ERROR "ext-idle-notify-v1.xml not found: install wayland-protocols")
endif()

enable_language(C)
set(idle_generated ${CMAKE_BINARY_DIR}/idle-protocols)
set(idle_protocol_sources)
foreach(protocol "ext-idle-notify-v1|${ext_idle_xml}" "kde-idle|${KDE_IDLE_XML}")
  string(REPLACE "|" ";" protocol "${protocol}")
  list(GET protocol 0 name)
  list(GET protocol 1 xml)
  add_custom_command(
    OUTPUT ${idle_generated}/${name}-client-protocol.h ${idle_generated}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${idle_generated}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${idle_generated}/${name}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${idle_generated}/${name}-protocol.c
    DEPENDS ${xml} VERBATIM)
  list(APPEND idle_protocol_sources ${idle_generated}/${name}-client-protocol.h ${idle_generated}/${name}-protocol.c)
endforeach()

# The protocols' code as the scanner writes it, in C, without our warnings.
add_library(kestrune_idle_protocols OBJECT ${idle_protocol_sources})
target_include_directories(kestrune_idle_protocols PUBLIC ${idle_generated})
target_link_libraries(kestrune_idle_protocols PUBLIC PkgConfig::IDLE_WAYLAND)

add_executable(kestrune_idle src/idle/main.cpp src/idle/gnome/MutterIdle.cpp src/idle/wayland/ProtocolIdle.cpp)
set_target_properties(kestrune_idle PROPERTIES OUTPUT_NAME kestrune-idle RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(kestrune_idle PRIVATE kestrune_idle_core kestrune_idle_protocols PkgConfig::IDLE_GLIB)
kestrune_target_options(kestrune_idle)
if(NOT KESTRUNE_SANITIZE AND NOT KESTRUNE_FUZZ)
  add_custom_command(TARGET kestrune_idle POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:kestrune_idle>)
endif()
add_dependencies(kestrune_scr kestrune_idle)
install(TARGETS kestrune_idle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
