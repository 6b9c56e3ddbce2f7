# kestrune-idle: starts the saver on an idle session, from the compositor's
# idle notices (Wayland protocols, GNOME's on the session bus). Built beside
# Kestrune.scr, which it starts from its own folder; no Qt.
add_library(kestrune_idle_core STATIC src/idle/IdleWatch.cpp src/idle/Options.cpp)
target_include_directories(kestrune_idle_core PUBLIC src/idle)
kestrune_target_options(kestrune_idle_core)

find_package(PkgConfig REQUIRED)
pkg_check_modules(IDLE_GLIB REQUIRED IMPORTED_TARGET gio-2.0 glib-2.0)
include(cmake/WaylandProtocols.cmake)
find_file(KDE_IDLE_XML idle.xml PATHS /usr/share/plasma-wayland-protocols REQUIRED NO_DEFAULT_PATH)
kestrune_wayland_protocols(kestrune_idle_protocols ${CMAKE_BINARY_DIR}/idle-protocols
  "ext-idle-notify-v1|${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml"
  "kde-idle|${KDE_IDLE_XML}")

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
