# staging.cmake: what Debian's packaging helpers do to the install tree before it is packed, run
# by CPack on its staging tree (CPACK_PRE_BUILD_SCRIPTS in deb.cmake), after the install rules.
#
# The README, 50 KB and more, is compressed as Debian compresses the documentation of a package
# (gzip -9n: no name, no time in it), the way dh_compress does it for everything above 4 KB in
# /usr/share/doc; the copyright file stays plain, and the changelog is compressed by the build.
# When SOURCE_DATE_EPOCH is set (scripts/package sets it to the commit's date), every file and
# directory of the tree takes that time, so the package's archives, whose times CPack clamps to it
# as well, are the same for every build of the commit, whenever and wherever the files were
# checked out.

set(tree "${CPACK_TEMPORARY_DIRECTORY}")
execute_process(COMMAND gzip -9nf "${tree}/usr/share/doc/sports/README.md" COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find "${tree}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
