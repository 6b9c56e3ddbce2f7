# kestrune_wayland_protocols(TARGET FOLDER NAME|XML ...): an object library of
# the protocols' client code as wayland-scanner writes it (in C, without our
# warnings), its headers in FOLDER.
include_guard(GLOBAL)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT WAYLAND_PROTOCOLS_DIR OR NOT WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-protocols or wayland-scanner not found: install wayland-protocols and libwayland-dev")
endif()
enable_language(C)

function(kestrune_wayland_protocols target folder)
  set(sources)
  foreach(protocol ${ARGN})
    string(REPLACE "|" ";" protocol "${protocol}")
    list(GET protocol 0 name)
    list(GET protocol 1 xml)
    if(NOT EXISTS ${xml})
      message(FATAL_ERROR "${xml} not found: install wayland-protocols")
    endif()
    add_custom_command(
      OUTPUT ${folder}/${name}-client-protocol.h ${folder}/${name}-protocol.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${folder}/${name}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${folder}/${name}-protocol.c
      DEPENDS ${xml} VERBATIM)
    list(APPEND sources ${folder}/${name}-client-protocol.h ${folder}/${name}-protocol.c)
  endforeach()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${folder})
  target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND_CLIENT)
endfunction()
