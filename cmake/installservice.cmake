# installservice.cmake: installs the systemd units and the log rotation file, run by
# `cmake --install` after the install(CODE) before it has set the source directory,
# the bindir and the unit directory (relative to the prefix).
#
# It runs at install time because both depend on the prefix given then (`--prefix P`): the log
# rotation file goes to /etc/logrotate.d under the prefix /usr (or /), to P/etc/logrotate.d under
# any other, and the units' ExecStart names the programs where this install puts them (with the
# bindir /usr/bin the units are installed as they stand). Both honour DESTDIR and are recorded in
# install_manifest.txt.

set(prefix "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "(.)/+$" "\\1" prefix "${prefix}")
if(prefix STREQUAL "/usr" OR prefix STREQUAL "/")
  set(etcdir /etc)
else()
  set(etcdir "${prefix}/etc")
endif()
if(IS_ABSOLUTE "${SPORTS_BINDIR}")
  set(bindir "${SPORTS_BINDIR}")
else()
  set(bindir "${prefix}/${SPORTS_BINDIR}")
endif()

# The units name the programs in /usr/bin; under another bindir they are written with that one in
# its place, straight into the destination (no file of the build tree is shared by two installs).
set(unitdir "${prefix}/${SPORTS_UNITDIR_REL}")
foreach(unit sports.service sports@.service)
  set(source "${SPORTS_SOURCE_DIR}/examples/systemd/${unit}")
  if(bindir STREQUAL "/usr/bin")
    file(INSTALL DESTINATION "${unitdir}" TYPE FILE FILES "${source}")
  else()
    file(READ "${source}" text)
    string(REPLACE "ExecStart=/usr/bin/" "ExecStart=${bindir}/" text "${text}")
    message(STATUS "Installing: $ENV{DESTDIR}${unitdir}/${unit}")
    file(MAKE_DIRECTORY "$ENV{DESTDIR}${unitdir}")
    file(WRITE "$ENV{DESTDIR}${unitdir}/${unit}" "${text}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${unitdir}/${unit}")
  endif()
endforeach()

file(INSTALL DESTINATION "${etcdir}/logrotate.d" TYPE FILE
     FILES "${SPORTS_SOURCE_DIR}/examples/logrotate/sports")
