# Writes the installed files that name the program by its absolute path, for
# the prefix being installed to, and the link in bin.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(SAVER "${CMAKE_INSTALL_PREFIX}/${KESTRUNE_SAVER_DIR}/Kestrune.scr")

function(kestrune_generate source destination mode)
  file(READ "${KESTRUNE_SOURCE}/packaging/${source}" text)
  # The marker is built in two parts, as a whole it would be read as a variable here.
  set(marker "@SAVER")
  string(APPEND marker "@")
  string(REPLACE "${marker}" "${SAVER}" text "${text}")
  get_filename_component(dir "${prefix}/${destination}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${prefix}/${destination}" "${text}")
  file(CHMOD "${prefix}/${destination}" PERMISSIONS ${mode})
  message(STATUS "Installing: ${prefix}/${destination}")
  # In the install manifest too, which make uninstall reads.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${prefix}/${destination}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

set(data OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(program OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
kestrune_generate(kestrune.desktop.in "${KESTRUNE_DATA_DIR}/applications/kestrune.desktop" "${data}")
kestrune_generate(kestrune-theme.desktop.in "${KESTRUNE_DATA_DIR}/applications/screensavers/kestrune.desktop" "${data}")
kestrune_generate(saver_kestrune.in "${KESTRUNE_LIBEXEC_DIR}/xsecurelock/saver_kestrune" "${program}")
kestrune_generate(kestrune-xscreensaver-add.in "${KESTRUNE_BIN_DIR}/kestrune-xscreensaver-add" "${program}")
# Where systemd looks for a user's units: the system's in lib, the others in
# share of a data folder ($XDG_DATA_HOME, ~/.local/share).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(units lib/systemd/user)
else()
  set(units "${KESTRUNE_DATA_DIR}/systemd/user")
endif()
kestrune_generate(kestrune-idle.service.in "${units}/kestrune-idle.service" "${data}")

file(MAKE_DIRECTORY "${prefix}/${KESTRUNE_BIN_DIR}")
file(CREATE_LINK "../${KESTRUNE_SAVER_DIR}/Kestrune.scr" "${prefix}/${KESTRUNE_BIN_DIR}/Kestrune.scr" SYMBOLIC)
message(STATUS "Installing: ${prefix}/${KESTRUNE_BIN_DIR}/Kestrune.scr")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${prefix}/${KESTRUNE_BIN_DIR}/Kestrune.scr")
