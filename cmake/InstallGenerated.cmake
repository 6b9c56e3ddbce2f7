# Writes the installed files that name the program by its absolute path, for
# the prefix being installed to, and the link in bin.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(SAVER "${CMAKE_INSTALL_PREFIX}/${KESTRUNE_SAVER_DIR}/Kestrune.scr")
set(IDLE "${CMAKE_INSTALL_PREFIX}/${KESTRUNE_BIN_DIR}/kestrune-idle")

function(kestrune_generate source destination mode)
  file(READ "${KESTRUNE_SOURCE}/packaging/${source}" text)
  # The markers are built in two parts, as a whole each would be read as a variable here.
  foreach(name SAVER IDLE)
    set(marker "@${name}")
    string(APPEND marker "@")
    string(REPLACE "${marker}" "${${name}}" text "${text}")
  endforeach()
  if(IS_ABSOLUTE "${destination}")
    set(file "$ENV{DESTDIR}${destination}")
  else()
    set(file "${prefix}/${destination}")
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${file}" "${text}")
  file(CHMOD "${file}" PERMISSIONS ${mode})
  message(STATUS "Installing: ${file}")
  # In the install manifest too, which make uninstall reads.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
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
# Sway's configuration folder, which Debian's default configuration reads: the
# system's /etc for /usr; beside another prefix, where sway does not look.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(sway /etc/sway/config.d)
else()
  set(sway etc/sway/config.d)
endif()
kestrune_generate(kestrune-idle-sway.conf.in "${sway}/60-kestrune-idle.conf" "${data}")

file(MAKE_DIRECTORY "${prefix}/${KESTRUNE_BIN_DIR}")
file(CREATE_LINK "../${KESTRUNE_SAVER_DIR}/Kestrune.scr" "${prefix}/${KESTRUNE_BIN_DIR}/Kestrune.scr" SYMBOLIC)
message(STATUS "Installing: ${prefix}/${KESTRUNE_BIN_DIR}/Kestrune.scr")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${prefix}/${KESTRUNE_BIN_DIR}/Kestrune.scr")
