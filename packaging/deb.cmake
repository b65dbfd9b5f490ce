# deb.cmake: the Debian package, sports_VERSION_ARCH.deb, made by CPack's DEB generator from the
# install rules (included by the top CMakeLists.txt when SPORTS_PACKAGE is on; scripts/package
# configures, builds and runs cpack).
#
# The package is the install tree under the prefix /usr, with what Debian asks of every package
# beside it: the copyright file and the changelog in /usr/share/doc/sports, the programs stripped,
# the md5sums, the log rotation file a conffile, the README compressed. Its dependencies are
# those the programs need at run time, as dpkg-shlibdeps finds them (the C library, the C++
# runtime and libgcc), and adduser, which the postinst uses to make the account `sports`. Nothing
# is enabled or started; the prerm stops the running sites on removal, and a purge forgets their
# enablement. The staging tree is finished by staging.cmake before it is packed (the README
# compressed, every file's time the SOURCE_DATE_EPOCH of the build), so that two builds of one
# commit give the same package.

set(SPORTS_MAINTAINER "Pager Co. <sports@pager.example>")

# The changelog's date is the release date of the project, in the form Debian's changelog takes.
execute_process(COMMAND date -u -R -d "${SPORTS_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE SPORTS_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/deb/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/deb/changelog.gz
  COMMAND gzip -9nkf changelog
  DEPENDS ${CMAKE_BINARY_DIR}/deb/changelog
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/deb VERBATIM)
add_custom_target(debchangelog ALL DEPENDS ${CMAKE_BINARY_DIR}/deb/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/deb/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sports)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sports)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SPORTS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SPORTS_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "paging service for sports information
The program sports takes the wire stories that a feed receiver drops into
a directory and the day's odds file, keeps a table of the day's and the
coming days' games, and writes the page files that subscribers' pagers
show, handing them to the paging transmitter through the site's batch
files on a fixed beep interval. Beside it come the batch-file tools
PAGEPACK (the paging packet builder), ROWCYCLE, ARCHPICK, CLOCKHIT,
TICKGATE and WEEKPICK, PAGEVIEW, the operator's preview of every page,
and sportsctl, which attaches to the console of a running site, sends it
keys and shows its state.
.
A site runs as an instance of sports@.service in /srv/sports/NAME; the
demo site in /usr/share/sports/site is where a new site starts.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS adduser)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/postinst
    ${CMAKE_CURRENT_LIST_DIR}/prerm ${CMAKE_CURRENT_LIST_DIR}/postrm
    ${CMAKE_CURRENT_LIST_DIR}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The install rules place /etc themselves (from the prefix /usr), so CPack installs with DESTDIR
# into its staging tree instead of moving the prefix there.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/staging.cmake)
include(CPack)
