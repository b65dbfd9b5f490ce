#!/bin/sh
# wallsday.sh: the day of the demo site behind the walls of its service unit.
#
# usage: wallsday.sh SITEDAY [gtest arguments...]
#
# Runs the day test (tests/e2e/siteday_test.cpp, built as SITEDAY) with walls.sh in front of every
# process it launches: each run of the day sees a read-only system, an empty read-only /tmp of
# its own and its site directory as the one place to write, as under sports.service, and the
# day test's checks must hold all the same. A write outside the site fails where it is made, and
# the checks of the day fail with it. Exits 77, for CTest's skip, when no walls can be made here
# (not root, or no mount namespace allowed), saying why.
here=$(cd "$(dirname "$0")" && pwd)
siteday=$1
shift
if ! why=$(sh "$here/walls.sh" true 2>&1); then
  echo "Skipped: the day behind the walls needs root and a mount namespace: $why"
  exit 77
fi
SITEDAY_WRAP="/bin/sh $here/walls.sh" exec "$siteday" "$@"
