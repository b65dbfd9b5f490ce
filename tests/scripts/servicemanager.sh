#!/bin/bash
# servicemanager.sh: the package under a real service manager: two sites on a throwaway machine.
#
# usage: servicemanager.sh, as root (CTest runs it as the test e2e_servicemanager, label
# servicemanager). Exits 77, for CTest's skip, saying why, where no machine can be had: not root,
# mmdebstrap or systemd-nspawn missing, no mount namespace, or no Debian root to be made from
# this machine's apt sources.
#
# The package that scripts/package builds from this tree is installed with apt on a minimal
# Debian root booted with systemd as PID 1 (tests/scripts/machine.sh: mmdebstrap, cached;
# systemd-nspawn, in a mount namespace and control groups of its own, all removed at the end).
# The demo site is copied into two sites, east and west, each with its own account as the README
# says, and the test goes through what a site's operator sees, comparing each step with the exact
# systemctl and journalctl output it expects:
#   - the package's configuration when an account `sports` is there that is not a system one;
#   - both sites enabled and started: `active (running)` only once the program said READY, the
#     STATUS text in `systemctl show` and `systemctl status`;
#   - the console in the journal as text lines, errors at the error priority;
#   - the walls, from a batch file of each site (tests/scripts/wallprobe.sh): nothing written
#     outside the site, nothing of the other site seen or reached, no capability, no new
#     privileges, limits lowered and never raised;
#   - a site with no team file failing, restarted until the start limit; a site directory that
#     is not there failing once, saying so;
#   - the watchdog: the shipped one held for more than its time by an idle site, a short one (a
#     drop-in) ending a BEEP.BAT that hangs and the site restarting, the batch file's processes
#     gone with it; a SIGKILL restarting the site; `systemctl stop`: "Goodbye.", the table dumped,
#     a clean result;
#   - the log rotation as the README sets it up;
#   - a reboot bringing the enabled sites back; an upgrade restarting them; `apt remove` stopping
#     them; `apt purge` leaving no enabled unit and no dangling link and no site file touched;
#     installing again starting nothing;
#   - the single site's sports.service started and stopped;
#   - at the end, nothing of the machine left on this one.
# A short beep interval and the short watchdog come from drop-ins; the whole takes some three
# minutes with the root cached (the first run makes the root: some seconds to minutes more).
set -u
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/../.." && pwd)
# shellcheck source=tests/scripts/machine.sh
. "$here/machine.sh"

if why=$(machine_can); then
  echo "Skipped: the test under a real service manager cannot run here: $why"
  exit 77
fi

# What a boot may leave on this machine, looked at again at the end.
nspawnstate=$(ls -d /run/systemd/nspawn 2>/dev/null)
# The scratch directory is named for this shell, so that a later run can tell one that a run
# ended by SIGKILL left (its machine gone with it, machine_sweep ends what is left of it).
machine_sweep
for old in "${TMPDIR:-/tmp}"/sports-servicemanager.*; do
  [ -d "$old" ] && ! kill -0 "${old##*.}" 2>/dev/null && rm -rf --one-file-system "$old"
done
scratch="${TMPDIR:-/tmp}/sports-servicemanager.$$"
rm -rf --one-file-system "$scratch"
mkdir -m 700 "$scratch" || exit 1
trap 'machine_cleanup; rm -rf --one-file-system "$scratch"' EXIT
trap 'exit 130' INT TERM HUP

checks=0
failed=0

# fail WHAT: one failed check, said.
fail() {
  failed=$((failed + 1))
  echo "FAILED: $*"
}

# expect WHAT ACTUAL: the check that ACTUAL is, byte for byte, the text on standard input (a here
# document, its last line end dropped as $(...) drops it); a failure shows both.
expect() {
  local want
  want=$(cat)
  checks=$((checks + 1))
  if [ "$2" != "$want" ]; then
    fail "$1"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$2") | sed 's/^/    /'
  fi
}

# expect_match WHAT ACTUAL: the check that each line of ACTUAL matches the extended regular
# expression on the same line of standard input, whole, and that there are as many.
expect_match() {
  local want got i=0 n
  want=$(cat)
  checks=$((checks + 1))
  n=$(printf '%s\n' "$want" | wc -l)
  if [ "$(printf '%s\n' "$2" | wc -l)" -ne "$n" ]; then
    fail "$1: $(printf '%s\n' "$2" | wc -l) lines, not $n"
    printf '%s\n' "$2" | sed 's/^/    /'
    return
  fi
  while [ "$i" -lt "$n" ]; do
    i=$((i + 1))
    got=$(printf '%s\n' "$2" | sed -n "${i}p")
    if ! printf '%s\n' "$got" | grep -Eqx -- "$(printf '%s\n' "$want" | sed -n "${i}p")"; then
      fail "$1: line $i"
      echo "    want (pattern): $(printf '%s\n' "$want" | sed -n "${i}p")"
      echo "    got:            $got"
    fi
  done
}

# waitfor SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds; false when
# it has not within SECONDS.
waitfor() {
  local seconds=$1 i
  shift
  for i in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# show UNIT PROPERTY...: the unit's properties as `systemctl show -p` prints them, in the order
# asked.
show() {
  local unit=$1 p
  shift
  for p in "$@"; do
    inside systemctl show -p "$p" "$unit"
  done
}

# marked TEXT: the journal's last mark is TEXT.
marked() {
  [ "$(inside journalctl -q -o cat -t sports-test -n 1)" = "$1" ]
}

# cursor: a mark written into the machine's journal now, once it is there: its cursor, for
# journal_since.
cursor() {
  local mark
  mark="mark $(date +%s%N)"
  inside systemd-cat -t sports-test echo "$mark"
  waitfor 10 marked "$mark"
  inside journalctl -q -t sports-test -n 1 --show-cursor | sed -n 's/^-- cursor: //p'
}

# journal_since CURSOR ARGS...: the journal after CURSOR as `journalctl -o cat ARGS` shows it,
# carriage returns and empty lines left out. ARGS must leave out the mark itself: journalctl
# --after-cursor with a match skips the first entry that matches (systemd 252), so the entries are
# read from the mark on.
journal_since() {
  local from=$1
  shift
  inside journalctl -q --no-pager -o cat --cursor="$from" "$@" | tr -d '\r' | sed '/^$/d'
}

# The console's lines go to the journal as text once the layer writes them so (JOURNAL_STREAM);
# until this tree's layer does, the journal checks are reported and not counted.
journal_text=0
grep -rqs JOURNAL_STREAM "$tree/platform" && journal_text=1
# journal_expect WHAT ACTUAL: expect, for a check of the journal's text.
journal_expect() {
  if [ "$journal_text" -eq 1 ]; then
    expect "$@"
  else
    cat >/dev/null
    echo "Not checked (the console's lines go to the journal as text from a later layer): $1"
  fi
}

# --- The package and the machine ---------------------------------------------------------------

machine_say "building the package"
JOBS=4 "$tree/scripts/package" "$scratch" >"$scratch/package.log" 2>&1 &
packaging=$!
if ! machine_root roottar 2>"$scratch/root.log"; then
  wait "$packaging"
  echo "Skipped: no Debian root can be made here: $(cat "$scratch/root.log")"
  exit 77
fi
if ! wait "$packaging"; then
  cat "$scratch/package.log"
  echo "FAILED: scripts/package"
  exit 1
fi
deb=$(tail -1 "$scratch/package.log")
debname=$(basename "$deb")
# The banner's build date: the commit's, as scripts/package takes it.
epoch=$(git -C "$tree" log -1 --format=%ct 2>/dev/null)

machine_say "booting the machine"
mkdir "$scratch/root"
tar -C "$scratch/root" --numeric-owner -xpf "$roottar" || exit 1
cp "$deb" "$scratch/root/root/$debname"
cp "$here/wallprobe.sh" "$scratch/root/root/wallprobe.sh"
machine_boot "$scratch/root" || exit 1

# --- Installing: an account `sports` that is a person's ---------------------------------------

machine_say "installing the package"
inside useradd --create-home sports
said=$(inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/root/$debname" 2>&1)
code=$?
expect "apt install with a person's account sports: the exit code" "$code" <<'END'
100
END
# (apt runs dpkg on a terminal of its own: its lines end in CR LF.)
expect "apt install with a person's account sports: the message" \
  "$(grep '^sports:' <<<"$said" | tr -d '\r')" <<'END'
sports: cannot make the system account `sports': adduser: The user `sports' already exists, but is not a system user. Exiting.
sports: the log rotation and the service of a single site run as a system account of that name.
sports: Rename the account that is there (usermod -l NEWNAME sports; groupmod -n NEWNAME sports)
sports: or remove it (deluser sports), then finish the installation: dpkg --configure sports
END
expect "the package after that" "$(inside dpkg-query -W -f='${Status}\n' sports)" <<'END'
install ok half-configured
END
# What the message says to do.
inside sh -c 'usermod -l sportsfan sports && groupmod -n sportsfan sports' || fail "renaming sports"
said=$(inside dpkg --configure sports 2>&1)
expect "dpkg --configure sports" "$said" <<'END'
Setting up sports (1.0.0) ...
END
expect "the package configured" "$(inside dpkg-query -W -f='${Status}\n' sports)" <<'END'
install ok installed
END
expect "the account sports: a system account" \
  "$(inside sh -c 'getent passwd sports | cut -d: -f6,7; [ "$(id -u sports)" -lt 1000 ] && echo system')" <<'END'
/srv/sports:/usr/sbin/nologin
system
END
expect "the documentation, the README compressed" "$(inside ls /usr/share/doc/sports)" <<'END'
README.md.gz
changelog.gz
copyright
END
expect "nothing started or enabled by the installation" \
  "$(inside systemctl list-units --all --no-legend 'sports*'; inside systemctl is-enabled sports.service)" <<'END'
disabled
END

# --- Two sites, as the README makes them -------------------------------------------------------

# makesite NAME: the site NAME in /srv/sports/NAME with its account sports-NAME, made as the
# README's service section says, and the test's hooks in its BEEP.BAT: the walls' probe when
# PROBE.IN asks for it, and a hang (HANG.PIDS) when the file HANG is there.
makesite() {
  inside sh -c "set -e
    install -d -g sports -m 2770 /srv/sports/$1
    adduser --quiet --system --group --home /srv/sports/$1 --no-create-home sports-$1
    cp -r /usr/share/sports/site/. /srv/sports/$1/
    mkdir /srv/sports/$1/feed
    chown -R sports-$1:sports /srv/sports/$1
    cp /root/wallprobe.sh /srv/sports/$1/PROBE.SH
    { cat <<'HOOK'
if [ -f PROBE.IN ]; then
  read -r site other <PROBE.IN && rm -f PROBE.IN && sh PROBE.SH \$site \$other >PROBE.TMP 2>&1
  mv -f PROBE.TMP PROBE.OUT
fi
if [ -f HANG ]; then
  rm -f HANG
  echo \$\$ >HANG.PIDS
  sleep 600 &
  echo \$! >>HANG.PIDS
  sleep 601
fi
HOOK
      cat /srv/sports/$1/BEEP.BAT; } >/srv/sports/$1/BEEP.NEW
    mv /srv/sports/$1/BEEP.NEW /srv/sports/$1/BEEP.BAT
    chown sports-$1:sports /srv/sports/$1/BEEP.BAT /srv/sports/$1/PROBE.SH" ||
    fail "making the site $1"
}
makesite east
makesite west
expect "the sites' directories" "$(inside stat -c '%n %U %G %A' /srv/sports/east /srv/sports/west)" <<'END'
/srv/sports/east sports-east sports drwxrws---
/srv/sports/west sports-west sports drwxrws---
END
# A beep every 12 seconds for every site; west's start held back four seconds before `sports`
# runs, and its watchdog short (8 seconds: a busy machine's slowest BEEP.BAT stays well inside
# it), both until the next boot (/run).
inside sh -c 'mkdir -p /etc/systemd/system/sports@.service.d /run/systemd/system/sports@west.service.d
  printf "[Service]\nExecStart=\nExecStart=/usr/bin/sports /Pfeed /V12\n" \
    >/etc/systemd/system/sports@.service.d/interval.conf
  printf "[Service]\nExecStart=\nExecStart=/bin/sh -c \"sleep 4; exec /usr/bin/sports /Pfeed /V12\"\nWatchdogSec=8\n" \
    >/run/systemd/system/sports@west.service.d/ready.conf
  systemctl daemon-reload'

# --- Started: READY and STATUS -----------------------------------------------------------------

machine_say "starting the sites"
said=$(inside systemctl enable --now sports@east 2>&1)
started=$(date +%s)
expect "systemctl enable --now sports@east" "$said" <<'END'
Created symlink /etc/systemd/system/multi-user.target.wants/sports@east.service → /lib/systemd/system/sports@.service.
END
eastpid=$(inside systemctl show -P MainPID sports@east)
expect_match "sports@east once started" "$(show sports@east ActiveState SubState StatusText)" <<'END'
ActiveState=active
SubState=running
StatusText=0 stories taken, last beep (none|[ 0-9][0-9]:[0-9][0-9]:[0-9][0-9]), 0 errors
END
# The status, its clock and process numbers left out.
status() {
  inside systemctl status --no-pager -n 0 "$1" | sed -E -e 's/since .*; .* ago/since DATE/' \
    -e 's/(Main PID: )[0-9]+/\1PID/' -e 's/last beep ([ 0-9:]+|none),/last beep TIME,/' |
    sed -n '1,/Status:/p'
}
expect "systemctl status sports@east" "$(status sports@east)" <<'END'
● sports@east.service - Sports paging service of the site east
     Loaded: loaded (/lib/systemd/system/sports@.service; enabled; preset: enabled)
    Drop-In: /etc/systemd/system/sports@.service.d
             └─interval.conf
     Active: active (running) since DATE
       Docs: man:sports(8)
   Main PID: PID (sports)
     Status: "0 stories taken, last beep TIME, 0 errors"
END
# west: while its process runs but has not said READY, the unit is starting, with no status.
inside systemctl enable sports@west 2>/dev/null
inside systemctl start --no-block sports@west
sleep 1
expect "sports@west before READY" "$(show sports@west ActiveState SubState StatusText)" <<'END'
ActiveState=activating
SubState=start
StatusText=
END
inside systemctl start sports@west
expect_match "sports@west after READY" "$(show sports@west ActiveState SubState StatusText)" <<'END'
ActiveState=active
SubState=running
StatusText=0 stories taken, last beep (none|[ 0-9][0-9]:[0-9][0-9]:[0-9][0-9]), 0 errors
END
# A story taken shows in the status.
inside sh -c 'cp /srv/sports/east/stories/01HEADLN.TSN /srv/sports/east/feed/.01HEADLN.part &&
  mv /srv/sports/east/feed/.01HEADLN.part /srv/sports/east/feed/01HEADLN.TSN'
story() { inside systemctl show -P StatusText sports@east | grep -q '^1 story taken'; }
waitfor 15 story
expect_match "sports@east after a story" "$(show sports@east StatusText)" <<'END'
StatusText=1 story taken, last beep [ 0-9][0-9]:[0-9][0-9]:[0-9][0-9], 0 errors
END

# --- The journal -------------------------------------------------------------------------------

compiled="Compiled [A-Z][a-z][a-z] [ 0-9][0-9] [0-9]{4} at [0-9]{2}:[0-9]{2}:[0-9]{2}"
[ -n "$epoch" ] && compiled=$(LC_ALL=C TZ=UTC date -d "@$epoch" '+Compiled %b %e %Y at %H:%M:%S')
journal_expect "the journal of sports@east: the console's first lines" \
  "$(inside journalctl -q --no-pager -o cat _SYSTEMD_UNIT=sports@east.service | head -9 |
     sed -e 's/^Coreleft=[0-9]*$/Coreleft=N/' -e "s/^$compiled\$/COMPILED/")" <<'END'
SPORTS Pager Service (c) 2026 Pager Co.
COMPILED
Coreleft=N
Using feed for path.
Interval set to 12 seconds.
creating PROCESSED directory...
Creating feed/DONE....
Reading team data
Coreleft=N
END
journal_expect "the journal and the status of sports@east: no line stored as binary" \
  "$(inside journalctl -q --no-pager -u sports@east | grep -c 'blob data'
     inside systemctl status --no-pager -n 50 sports@east | grep -c 'blob data')" <<'END'
0
0
END

# --- The walls ---------------------------------------------------------------------------------

machine_say "the walls, from the sites' batch files"
# probe SITE OTHERPID: the walls' probe of SITE's next beep, its output.
probe() {
  echo "$1 $2" >"$scratch/root/srv/sports/$1/PROBE.IN"
  waitfor 40 test -f "$scratch/root/srv/sports/$1/PROBE.OUT" || echo "no probe from $1"
  cat "$scratch/root/srv/sports/$1/PROBE.OUT" 2>/dev/null
}
walls() {
  cat <<END
write .: yes
write /tmp: yes
write /var/tmp: yes
write /dev/shm: yes
write /dev/mqueue: yes
write /: no
write /etc: no
write /usr: no
write /var: no
write /var/lib: no
write /var/log: no
write /srv: no
write /srv/sports: no
write /root: no
write /home: no
write /run: no
write /dev: no
in /srv/sports: $1
in /dev/shm: WALLPROBE-$1
in /dev/mqueue: WALLPROBE-$1
see the other site's process: no
read through its root: no
write through its root: no
read through its cwd: no
write through its cwd: no
signal it: no
CapInh: 0000000000000000
CapPrm: 0000000000000000
CapEff: 0000000000000000
CapBnd: 0000000000000000
CapAmb: 0000000000000000
NoNewPrivs: 1
lower the limit of open files: yes
raise the hard limit of open files: no
END
}
westpid=$(inside systemctl show -P MainPID sports@west)
# west first: what it leaves in its /dev/shm and /dev/mqueue, east must not see.
expect "the walls of west" "$(probe west "$eastpid")" <<END
$(walls west)
END
expect "the walls of east" "$(probe east "$westpid")" <<END
$(walls east)
END
expect "what the probes wrote, seen from the machine" \
  "$(inside find / /tmp /var/tmp /run /dev/shm /dev/mqueue -xdev -name 'WALLPROBE-*' 2>/dev/null |
     sed -E 's/systemd-private-[^/]*-(sports@[a-z]+\.service)-[^/]*/systemd-private-\1/' |
     sort -u)" <<'END'
/srv/sports/east/WALLPROBE-east
/srv/sports/west/WALLPROBE-west
/tmp/systemd-private-sports@east.service/tmp/WALLPROBE-east
/tmp/systemd-private-sports@west.service/tmp/WALLPROBE-west
/var/tmp/systemd-private-sports@east.service/tmp/WALLPROBE-east
/var/tmp/systemd-private-sports@west.service/tmp/WALLPROBE-west
END

# --- Failing sites -----------------------------------------------------------------------------

machine_say "a site that keeps failing, a site that is not there"
makesite north
inside rm /srv/sports/north/TEAMS.DAT
# Restarts every 3 seconds instead of 5: five starts take longer than systemd's own default
# limit counts (ten seconds), so it is the unit's limit that stops them.
inside sh -c 'mkdir -p /run/systemd/system/sports@north.service.d &&
  printf "[Service]\nRestartSec=3\n" >/run/systemd/system/sports@north.service.d/quick.conf &&
  systemctl daemon-reload'
from=$(cursor)
said=$(inside systemctl start sports@north 2>&1)
expect "systemctl start sports@north: no team file" "$said" <<'END'
Job for sports@north.service failed because the control process exited with error code.
See "systemctl status sports@north.service" and "journalctl -xeu sports@north.service" for details.
END
limited() { journal_since "$from" -u sports@north | grep -q 'Start request repeated too quickly'; }
waitfor 40 limited
sleep 2
expect "sports@north: restarted up to the start limit, then left" \
  "$(show sports@north ActiveState SubState NRestarts
     journal_since "$from" -u sports@north | grep -E '^(Starting|sports@north.service: (Start|Sch))' |
     sort | uniq -c | sed 's/^ *//')" <<'END'
ActiveState=failed
SubState=failed
NRestarts=5
5 Starting sports@north.service - Sports paging service of the site north...
1 sports@north.service: Scheduled restart job, restart counter is at 1.
1 sports@north.service: Scheduled restart job, restart counter is at 2.
1 sports@north.service: Scheduled restart job, restart counter is at 3.
1 sports@north.service: Scheduled restart job, restart counter is at 4.
1 sports@north.service: Scheduled restart job, restart counter is at 5.
1 sports@north.service: Start request repeated too quickly.
END
journal_expect "sports@north: the error at the error priority" \
  "$(journal_since "$from" -p err _SYSTEMD_UNIT=sports@north.service)" <<'END'
Could not open TEAMS.DAT for team info.
Could not open TEAMS.DAT for team info.
Could not open TEAMS.DAT for team info.
Could not open TEAMS.DAT for team info.
Could not open TEAMS.DAT for team info.
END

from=$(cursor)
said=$(inside systemctl start sports@nosuch 2>&1)
expect "systemctl start sports@nosuch" "$said" <<'END'
Assertion failed on job for sports@nosuch.service.
END
sleep 6
expect "sports@nosuch: failed once, saying why, and left" \
  "$(show sports@nosuch ActiveState NRestarts; journal_since "$from" -u sports@nosuch)" <<'END'
ActiveState=inactive
NRestarts=0
sports@nosuch.service: Starting requested but asserts failed.
Assertion failed for sports@nosuch.service - Sports paging service of the site nosuch.
END

# --- The watchdog, a SIGKILL, a stop -----------------------------------------------------------

machine_say "the watchdog, a SIGKILL and a stop"
# running UNIT OLDPID: the unit runs again, under another main process than OLDPID.
running() {
  local pid
  pid=$(inside systemctl show -P MainPID "$1")
  [ "$pid" != 0 ] && [ "$pid" != "$2" ] && [ "$(inside systemctl is-active "$1")" = active ]
}
from=$(cursor)
westpid=$(inside systemctl show -P MainPID sports@west)
inside touch /srv/sports/west/HANG
waitfor 60 running sports@west "$westpid"
expect "sports@west hung in BEEP.BAT: ended by the watchdog and restarted" \
  "$(journal_since "$from" -u sports@west | grep '^sports@west.service: ' |
     sed -E 's/process [0-9]+/process PID/' | sort -s -k2,2)" <<'END'
sports@west.service: Failed with result 'watchdog'.
sports@west.service: Killing process PID (sports) with signal SIGABRT.
sports@west.service: Killing process PID (sh) with signal SIGKILL.
sports@west.service: Killing process PID (sleep) with signal SIGKILL.
sports@west.service: Killing process PID (sleep) with signal SIGKILL.
sports@west.service: Main process exited, code=killed, status=6/ABRT
sports@west.service: Scheduled restart job, restart counter is at 1.
sports@west.service: Watchdog timeout (limit 8s)!
END
expect "the hung batch file's processes: gone" \
  "$(for pid in $(cat "$scratch/root/srv/sports/west/HANG.PIDS"); do
       inside test -e "/proc/$pid" && echo "$pid is still there"; done; show sports@west NRestarts)" <<'END'
NRestarts=1
END

from=$(cursor)
westpid=$(inside systemctl show -P MainPID sports@west)
inside sh -c "kill -KILL $westpid"
waitfor 30 running sports@west "$westpid"
expect "sports@west killed: restarted" \
  "$(journal_since "$from" -u sports@west |
     grep -E '^sports@west.service: (Main process|Failed|Scheduled)'; show sports@west NRestarts)" <<'END'
sports@west.service: Main process exited, code=killed, status=9/KILL
sports@west.service: Failed with result 'signal'.
sports@west.service: Scheduled restart job, restart counter is at 2.
NRestarts=2
END

from=$(cursor)
dump=$(inside stat -c %i /srv/sports/west/debug.dat)
inside systemctl stop sports@west
expect "systemctl stop sports@west" \
  "$(journal_since "$from" -u sports@west | grep -E 'Stopping|Goodbye|Deactivated|Stopped|Failed'
     [ "$(inside stat -c %i /srv/sports/west/debug.dat)" != "$dump" ] && echo "debug.dat written"
     inside systemctl is-active sports@west)" <<'END'
Stopping sports@west.service - Sports paging service of the site west...
Goodbye.
sports@west.service: Deactivated successfully.
Stopped sports@west.service - Sports paging service of the site west.
debug.dat written
inactive
END

# --- The log rotation --------------------------------------------------------------------------

said=$(inside logrotate -f /etc/logrotate.d/sports 2>&1)
expect "logrotate -f /etc/logrotate.d/sports" \
  "$said$(inside stat -c '%n %U %G' /srv/sports/east/EVENTS.LOG.1 /srv/sports/west/EVENTS.LOG.1)" <<'END'
/srv/sports/east/EVENTS.LOG.1 sports-east sports
/srv/sports/west/EVENTS.LOG.1 sports-west sports
END

# --- The operator's console of a running instance ---------------------------------------------

# root corrects the visiting score of the second game with the editor and forces a beep, through
# the console socket of sports@east, and asks for its state; the site is the same process before
# and after, and the dump of that beep holds the score.
visitscore() {  # the visiting score of the second game in east's debug.dat
  inside od -An -j $((266 + 10)) -N 2 -t d2 /srv/sports/east/debug.dat | tr -d ' '
}
pidbefore=$(show sports@east MainPID)
said=$(inside sportsctl keys east '+' 'M' '1\r' '7\r' 2>&1)
code=$?
checks=$((checks + 1))
if [ "$code" -ne 0 ] || ! printf '%s' "$said" | grep -q 'SCORE      -   007'; then
  fail "sportsctl keys east + M 1 7: exit code $code, the game's new score not shown"
  printf '%s\n' "$said" | tail -20 | sed 's/^/    /'
fi
inside sportsctl keys east B >/dev/null 2>&1
checks=$((checks + 1))
scored() { [ "$(visitscore)" = 7 ]; }
waitfor 30 scored || fail "the beep's dump of sports@east: visiting score $(visitscore), not 7"
expect "sports@east through the operator's keys" "$(show sports@east MainPID ActiveState)" <<END
$pidbefore
ActiveState=active
END
expect_match "sportsctl status east" \
  "$(inside sportsctl status east | sed -n -e 1,2p -e '/^Consoles/p'; echo "exit ${PIPESTATUS[0]}")" <<'END'
Site +/srv/sports/east
Running +since [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}
Consoles +0 attached
exit 0
END

# --- The shipped watchdog, held ----------------------------------------------------------------

# east has run on the shipped WatchdogSec=120 all along, idle most of the time: it must still be
# the process that started, never restarted, past the watchdog's time and some.
left=$((started + 130 - $(date +%s)))
if [ "$left" -gt 0 ]; then
  machine_say "sports@east idle under the shipped watchdog: $left seconds more"
  sleep "$left"
fi
expect "sports@east after $(($(date +%s) - started)) seconds under the shipped watchdog" \
  "$(show sports@east WatchdogUSec ActiveState NRestarts
     [ "$(inside systemctl show -P MainPID sports@east)" = "$eastpid" ] && echo "the same process"
     inside journalctl -q --no-pager -u sports@east | grep -c Watchdog)" <<'END'
WatchdogUSec=2min
ActiveState=active
NRestarts=0
the same process
0
END

# --- A reboot, an upgrade, a removal, a purge, an installation ---------------------------------

machine_say "rebooting"
machine_reboot || fail "the reboot"
expect "after the reboot: the enabled sites run, the others do not" \
  "$(inside systemctl is-active sports@east sports@west sports@north; show sports@west WatchdogUSec)" <<'END'
active
active
inactive
WatchdogUSec=2min
END

machine_say "upgrading, removing, purging, installing again"
eastpid=$(inside systemctl show -P MainPID sports@east)
westpid=$(inside systemctl show -P MainPID sports@west)
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "/root/$debname" \
  >"$scratch/reinstall.log" 2>&1 || fail "apt install --reinstall"
expect "an upgrade restarts the running sites" \
  "$(running sports@east "$eastpid" && echo east restarted
     running sports@west "$westpid" && echo west restarted)" <<'END'
east restarted
west restarted
END

from=$(cursor)
inside env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q sports >"$scratch/remove.log" 2>&1 ||
  fail "apt remove"
expect "apt remove stops the sites" \
  "$(inside systemctl is-active sports@east sports@west
     inside sh -c 'for p in /proc/[0-9]*; do readlink "$p/exe"; done' | grep -c /usr/bin/sports
     journal_since "$from" -u sports@east -u sports@west | grep -E '^(Goodbye|Stopped)' | sort)" <<'END'
inactive
inactive
0
Goodbye.
Goodbye.
Stopped sports@east.service - Sports paging service of the site east.
Stopped sports@west.service - Sports paging service of the site west.
END
expect "after apt remove: the enablement kept until a purge" \
  "$(inside find /etc/systemd/system -name 'sports*' -type l | sort)" <<'END'
/etc/systemd/system/multi-user.target.wants/sports@east.service
/etc/systemd/system/multi-user.target.wants/sports@west.service
END
# sites: every file of the sites, its owner, mode, size, time and contents.
sites() {
  inside sh -c 'cd /srv/sports && find . -printf "%p %u %g %m %s %T@\n" | sort &&
    find . -type f -exec md5sum {} + | sort'
}
before=$(sites)
inside env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q sports >"$scratch/purge.log" 2>&1 ||
  fail "apt purge"
expect "after apt purge: nothing enabled, no dangling link, the accounts kept" \
  "$(inside find /etc/systemd/system -name 'sports*' -type l
     inside find -L /etc/systemd/system -type l
     inside ls /etc/logrotate.d/sports 2>&1
     inside getent passwd sports sports-east sports-west | cut -d: -f1)" <<'END'
ls: cannot access '/etc/logrotate.d/sports': No such file or directory
sports
sports-east
sports-west
END
[ "$(sites)" = "$before" ] || fail "apt purge touched the sites' files"
checks=$((checks + 1))
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/root/$debname" \
  >"$scratch/install.log" 2>&1 || fail "apt install after the purge"
sleep 2
expect "installed again after the purge: nothing enabled, nothing started" \
  "$(inside systemctl is-enabled sports@east sports@west
     inside systemctl list-units --state=active,activating --no-legend 'sports*')" <<'END'
disabled
disabled
END
[ "$(sites)" = "$before" ] || fail "installing again touched the sites' files"
checks=$((checks + 1))

# --- The single site ----------------------------------------------------------------------------

# sports.service, the one site in /srv/sports as the account sports, starts and stops as well.
inside sh -c 'cd /usr/share/sports/site && for f in *; do
    cp -r "$f" /srv/sports/ && chown -R sports:sports "/srv/sports/$f"; done
  mkdir /srv/sports/feed && chown sports:sports /srv/sports/feed /srv/sports'
inside systemctl start sports.service
expect_match "the single site started" "$(show sports.service ActiveState SubState User StatusText)" <<'END'
ActiveState=active
SubState=running
User=sports
StatusText=0 stories taken, last beep (none|[ 0-9][0-9]:[0-9][0-9]:[0-9][0-9]), 0 errors
END
from=$(cursor)
inside systemctl stop sports.service
expect "the single site stopped" \
  "$(journal_since "$from" -u sports.service | grep -E 'Goodbye|Deactivated|Failed')" <<'END'
Goodbye.
sports.service: Deactivated successfully.
END

# --- Nothing left on this machine --------------------------------------------------------------

groups=$machine_groups
machine_cleanup
expect "after the machine: none of its control groups, no nspawn state in /run" \
  "$(for g in $groups; do [ -e "$g" ] && echo "$g"; done; ls -d /run/systemd/nspawn 2>/dev/null)" <<END
$nspawnstate
END

machine_say "$checks checks, $failed failed"
echo "$((checks - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
