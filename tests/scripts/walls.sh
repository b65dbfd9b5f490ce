#!/bin/sh
# walls.sh: runs a command behind the walls that a site's service unit puts up, for the tests.
#
# usage: walls.sh command [args...], as root, in the site directory.
#
# In a mount namespace of its own (util-linux's unshare) every file system is made read-only but
# the kernel's /proc; /tmp becomes a fresh empty one, read-only as well (the unit gives the site a
# /tmp of its own, and the site writes nothing there, so here a write there fails as a write
# anywhere else does); /dev/shm is a fresh read-only one too; and the site directory, the current
# one, is bound back writable: the one place a program of the site can write. The tests' clock
# stays in reach: faketime's shared semaphore and memory (FAKETIME_SHARED) are bound into the new
# /dev/shm writable, and a clock file (FAKETIME_TIMESTAMP_FILE) under /tmp is bound back with its
# directory, read-only. Then the command is run in place of this process: the same pid, the same
# standard streams, so a signal sent to the pid reaches it. The site may lie under /tmp: it is
# held open across the new /tmp and bound back at its own path, and so are the directories of the
# PATH that lie there, read-only. Exits 77 when the walls cannot be
# made (not root, no unshare, a machine that allows no mount namespace), so a caller can tell
# that from a failing command.
set -eu
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null 2>&1; then
  echo "walls.sh: the walls need root and unshare (util-linux)" >&2
  exit 77
fi
if [ $# -eq 0 ]; then
  echo "usage: walls.sh command [args...]" >&2
  exit 2
fi
site=$(pwd -P)
unshare --mount --propagation private true 2>/dev/null || {
  echo "walls.sh: no mount namespace can be made here" >&2
  exit 77
}

exec unshare --mount --propagation private -- /bin/sh -c '
set -eu
site=$1
shift
fail() {
  echo "walls.sh: $*" >&2
  exit 77
}
# The tools that build the walls run without faketime: one started while the clock is being
# bound back would map its empty stand-in. The command gets the library back.
preload=${LD_PRELOAD-}
unset LD_PRELOAD
# Every mount read-only, whatever file system it is, but /proc and /dev/shm (below).
mounts=$(while read -r _ _ _ _ point _; do printf "%b\n" "$point"; done </proc/self/mountinfo)
printf "%s\n" "$mounts" | while IFS= read -r point; do
  case $point in
    /proc | /proc/* | /dev/shm) continue ;;
  esac
  [ -d "$point" ] || [ -f "$point" ] || continue
  mount -o remount,bind,ro "$point" 2>/dev/null || fail "cannot make $point read-only"
done
# A fresh /dev/shm, read-only, with the tests'\'' shared clock (faketime'\''s semaphore and
# memory, FAKETIME_SHARED="/SEMNAME /SHMNAME") bound into it from the old one, held open across
# the new: the old one cannot be made read-only while faketime holds the clock mapped for writing.
keepclock() {
  [ $# -eq 2 ] || return 0
  sem=/dev/shm/sem.${1#/}
  shm=/dev/shm/${2#/}
  exec 4<"$sem" 5<"$shm"
  mount -t tmpfs -o mode=1777 tmpfs /dev/shm || fail "cannot make a private /dev/shm"
  : >"$sem"
  : >"$shm"
  mount --bind --no-canonicalize /proc/self/fd/4 "$sem" &&
    mount --bind --no-canonicalize /proc/self/fd/5 "$shm" || fail "cannot bind the clock back"
  exec 4<&- 5<&-
}
if [ -n "${FAKETIME_SHARED:-}" ]; then
  keepclock $FAKETIME_SHARED
else
  mount -t tmpfs -o mode=1777 tmpfs /dev/shm || fail "cannot make a private /dev/shm"
fi
mount -o remount,ro /dev/shm || fail "cannot make the private /dev/shm read-only"
# A fresh /tmp, the site held open across it and bound back in its place, then /tmp read-only.
# A clock file of the tests'\'' (FAKETIME_TIMESTAMP_FILE) under /tmp is bound back read-only with
# its directory: the clock moves by a file renamed over the old one there.
clockdir=
case ${FAKETIME_TIMESTAMP_FILE:-} in
  /tmp/*) clockdir=$(dirname "$FAKETIME_TIMESTAMP_FILE") ;;
esac
exec 3<"$site"
[ -z "$clockdir" ] || exec 6<"$clockdir"
# The programs on the PATH that lie under /tmp (a checkout built there) are held open as well and
# bound back read-only, so that the day finds them behind the new /tmp.
tmpbins=
fd=7
oldifs=$IFS
IFS=:
for dir in $PATH; do
  case $dir in
    /tmp/*)
      [ -d "$dir" ] || continue
      eval "exec $fd<\"\$dir\""
      tmpbins="$tmpbins $fd:$dir"
      fd=$((fd + 1))
      ;;
  esac
done
IFS=$oldifs
mount -t tmpfs -o mode=1777 tmpfs /tmp || fail "cannot make a private /tmp"
mkdir -p "$site"
mount --bind --no-canonicalize /proc/self/fd/3 "$site" || fail "cannot bind $site back"
exec 3<&-
if [ -n "$clockdir" ]; then
  mkdir -p "$clockdir"
  mount --bind --no-canonicalize /proc/self/fd/6 "$clockdir" &&
    mount -o remount,bind,ro "$clockdir" || fail "cannot bind the clock $clockdir back"
  exec 6<&-
fi
for bin in $tmpbins; do
  fd=${bin%%:*}
  dir=${bin#*:}
  mkdir -p "$dir"
  mount --bind --no-canonicalize "/proc/self/fd/$fd" "$dir" &&
    mount -o remount,bind,ro "$dir" || fail "cannot bind the programs $dir back"
  eval "exec $fd<&-"
done
mount -o remount,ro /tmp || fail "cannot make the private /tmp read-only"
mount -o remount,bind,rw "$site" || fail "cannot make $site writable"
# The current directory must be the writable one, not the read-only one beneath it.
cd "$site"
[ -z "$preload" ] || export LD_PRELOAD="$preload"
exec "$@"
' walls "$site" "$@"
