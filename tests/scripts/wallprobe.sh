# wallprobe.sh: what a site's batch file can reach, from inside the site's service.
#
# usage: sh wallprobe.sh SITE OTHERPID, run as a batch file of the site SITE runs it (the test
# has BEEP.BAT call it), in the site directory, with OTHERPID a process of another site.
#
# Prints one line per try, "WHAT: yes" or "WHAT: no", in a fixed order, so the test compares the
# whole output with what the walls allow: a file written in each place a program might write
# (the site directory, its /tmp, /var/tmp, /dev/shm and /dev/mqueue of its own, and the places it
# must not write), what it sees of /srv/sports, of the other site and of its process (through
# /proc/PID/root and /proc/PID/cwd, and a signal), its capabilities and the no-new-privileges
# flag, and the resource limits: lowered, but never raised. A file it writes is named
# WALLPROBE-SITE, so the test can look for them all afterwards.
site=$1
pid=$2
mark="WALLPROBE-$site"

# try WHAT COMMAND...: "WHAT: yes" when the command succeeds, "WHAT: no" when it fails.
try() {
  what=$1
  shift
  if "$@" >/dev/null 2>&1; then
    echo "$what: yes"
  else
    echo "$what: no"
  fi
}

for dir in . /tmp /var/tmp /dev/shm /dev/mqueue / /etc /usr /var /var/lib /var/log /srv \
    /srv/sports /root /home /run /dev; do
  try "write $dir" sh -c ": > '$dir/$mark'"
done
# shellcheck disable=SC2046
echo "in /srv/sports:" $(ls -A /srv/sports)
# shellcheck disable=SC2046
echo "in /dev/shm:" $(ls -A /dev/shm)
# shellcheck disable=SC2046
echo "in /dev/mqueue:" $(ls -A /dev/mqueue)

try "see the other site's process" test -e "/proc/$pid"
try "read through its root" sh -c "cat /proc/$pid/root/srv/sports/*/TEAMS.DAT"
try "write through its root" sh -c "echo $site > /proc/$pid/root/srv/sports/\$(ls /proc/$pid/root/srv/sports)/$mark"
try "read through its cwd" cat "/proc/$pid/cwd/TEAMS.DAT"
try "write through its cwd" sh -c "echo $site > /proc/$pid/cwd/$mark"
try "signal it" kill -0 "$pid"

grep -E '^(Cap(Inh|Prm|Eff|Bnd|Amb)|NoNewPrivs):' /proc/self/status | tr -s '\t ' ' '
try "lower the limit of open files" sh -c 'ulimit -n 64 && [ "$(ulimit -n)" = 64 ]'
try "raise the hard limit of open files" sh -c 'ulimit -H -n $(($(ulimit -H -n) + 1))'
