# installservice.cmake: installs the systemd units and the log rotation file, run by
# `cmake --install` after the install(CODE) before it has set the source and build directories,
# the bindir and the unit directory (relative to the prefix).
#
# It runs at install time because both depend on the prefix given then (`--prefix P`): the log
# rotation file goes to /etc/logrotate.d under the prefix /usr (or /), to P/etc/logrotate.d under
# any other, and the units' ExecStart names the programs where this install puts them. Under the
# prefix /usr the units are installed as they stand. file(INSTALL) honours DESTDIR and records
# what it installs in install_manifest.txt.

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

# The units name the programs in /usr/bin; another bindir is written in their place.
set(units "${SPORTS_BINARY_DIR}/systemd")
file(MAKE_DIRECTORY "${units}")
foreach(unit sports.service sports@.service)
  file(READ "${SPORTS_SOURCE_DIR}/examples/systemd/${unit}" text)
  string(REPLACE "ExecStart=/usr/bin/" "ExecStart=${bindir}/" text "${text}")
  file(WRITE "${units}/${unit}" "${text}")
endforeach()
file(INSTALL DESTINATION "${prefix}/${SPORTS_UNITDIR_REL}" TYPE FILE
     FILES "${units}/sports.service" "${units}/sports@.service")

file(INSTALL DESTINATION "${etcdir}/logrotate.d" TYPE FILE
     FILES "${SPORTS_SOURCE_DIR}/examples/logrotate/sports")
