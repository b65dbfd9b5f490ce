# machine.sh: a throwaway Debian machine under a real service manager, for the tests.
#
# Sourced by a test script (servicemanager.sh), as root. It makes a minimal Debian root with
# mmdebstrap from this machine's own apt sources, cached between runs as a tarball keyed by its
# package list and those sources, unpacks it into a scratch directory and boots systemd in it as
# PID 1 with systemd-nspawn. The boot runs in a mount namespace of its own (unshare), whose /run
# is a fresh tmpfs, so nspawn's state there never reaches the machine's /run, and in control
# groups of its own, made beside this shell's and removed, with every process left in them, by
# machine_cleanup on every way out (the caller's EXIT trap); a run ended by SIGKILL, which no trap
# sees, is cleaned up after by a guard process that waits for it (machine_guard), and what even
# that one could not remove, the next run removes (machine_sweep).
#
#   machine_can         why the machine cannot be had here, on standard output; false when it can
#   machine_root TAR    the cached root, made when it is missing (its path in TAR)
#   machine_boot DIR    boots the root unpacked in DIR; waits until systemd is up
#   inside CMD...       runs CMD in the booted machine, as root, in its namespaces
#   machine_reboot      `systemctl reboot` inside, then boots the same root again
#   machine_cleanup     stops the machine, removes its control groups and its scratch root
#   machine_sweep       removes what runs that are gone left: their control groups, with
#                       every process in them
#
# The cache lies in $SPORTS_TEST_CACHE, by default /var/cache/sports-test, outside the tree.

MACHINE_PACKAGES="systemd,dbus,adduser,logrotate"
MACHINE_CACHE=${SPORTS_TEST_CACHE:-/var/cache/sports-test}
MACHINE_NAME=sportstest
machine_leader=""
machine_nspawn=""
machine_dir=""
machine_log=""
machine_groups=""

# machine_say TEXT: a line of the test's progress, with the seconds since the test began.
machine_say() {
  echo "[$(($(date +%s) - machine_started))s] $*"
}
machine_started=$(date +%s)

# machine_can: prints why no machine can be booted here and returns 0, or returns 1 when one can.
machine_can() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "the machine needs root"
    return 0
  fi
  local tool
  for tool in mmdebstrap systemd-nspawn unshare nsenter tar sha256sum flock; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool is not installed (scripts/install-deps installs mmdebstrap and systemd-container)"
      return 0
    fi
  done
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "no mount namespace can be made here"
    return 0
  fi
  if [ -z "$(machine_cgroups)" ]; then
    echo "no control group hierarchy to boot systemd in"
    return 0
  fi
  return 1
}

# machine_cgroups: the directories of this shell's control groups that systemd uses, one a
# line: the unified hierarchy (cgroup2) and the named v1 hierarchy "systemd" where there is one.
machine_cgroups() {
  local id controllers path mnt
  while IFS=: read -r id controllers path; do
    mnt=""
    if [ "$id" = 0 ] && [ -z "$controllers" ]; then
      mnt=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/self/mounts)
    elif [ "$controllers" = "name=systemd" ]; then
      mnt=$(awk '$3 == "cgroup" && $4 ~ /(^|,)name=systemd(,|$)/ { print $2; exit }' /proc/self/mounts)
    fi
    [ -n "$mnt" ] && [ -d "$mnt$path" ] && echo "${mnt}${path%/}"
  done </proc/self/cgroup
}

# machine_sources FILE: the Debian entries of this machine's apt sources of its own release
# (sources.list and sources.list.d/*.list in the one-line form, sources.list.d/*.sources in
# deb822; deb-src, disabled entries and other releases' suites left out), written to FILE in the
# one-line form. Returns 1 when there are none.
machine_sources() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 1
  {
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -e 's/#.*//' "$f" | awk '$1 == "deb" { print }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # deb822: paragraphs of "Field: value" lines; a line that begins with a blank continues
      # the field before it; "#" lines are comments.
      awk '
        function flush(   nu, ns, u, s, i, j, opts) {
          if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no" && uris != "" && suites != "") {
            opts = signedby != "" ? "[signed-by=" signedby "] " : ""
            nu = split(uris, u, " "); ns = split(suites, s, " ")
            for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
              print "deb " opts u[i] " " s[j] " " components
          }
          types = uris = suites = components = signedby = enabled = ""
        }
        /^#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ { if (field == "uris") uris = uris " " $0; next }
        {
          field = tolower(substr($0, 1, index($0, ":") - 1))
          value = substr($0, index($0, ":") + 1)
          gsub(/^[ \t]+|[ \t]+$/, "", value)
          if (field == "types") types = value
          else if (field == "uris") uris = value
          else if (field == "suites") suites = value
          else if (field == "components") components = value
          else if (field == "signed-by") signedby = value
          else if (field == "enabled") enabled = value
        }
        END { flush() }' "$f"
    done
  } | awk -v c="$codename" '{
        # the suite is the field after the URI, past the [options] if there are any
        n = 2; if ($2 ~ /^\[/) { while ($n !~ /\]$/) n++; n++ }
        s = $(n + 1)
        if (s == c || index(s, c "-") == 1 || index(s, c "/") == 1) print
      }' | sed 's/[ \t][ \t]*/ /g' | sort -u >"$1"
  [ -s "$1" ]
}

# machine_root VAR: sets VAR to the path of the cached root tarball, making it first when it is
# not there (a few tens of seconds to some minutes, from the mirrors of this machine's apt
# sources). Returns 1, saying why on standard error, when it cannot be made.
machine_root() {
  local sources key root tmp
  mkdir -p "$MACHINE_CACHE" || return 1
  sources=$(mktemp "$MACHINE_CACHE/sources.XXXXXX")
  if ! machine_sources "$sources"; then
    rm -f "$sources"
    echo "this machine's apt sources name no Debian suite of its own release" >&2
    return 1
  fi
  key=$(printf '%s\n' "minbase $MACHINE_PACKAGES" | cat - "$sources" | sha256sum | cut -c1-16)
  root="$MACHINE_CACHE/root-$key.tar"
  (
    # One maker at a time; a second waits and then finds the root made.
    flock 9
    [ -s "$root" ] && exit 0
    machine_say "making the Debian root ($MACHINE_PACKAGES) into $root"
    tmp="$MACHINE_CACHE/.root-$key.$$.tar"
    if ! mmdebstrap --mode=root --variant=minbase --include="$MACHINE_PACKAGES" --quiet \
        "$(. /etc/os-release && echo "$VERSION_CODENAME")" "$tmp" "$sources" \
        >"$MACHINE_CACHE/mmdebstrap.log" 2>&1; then
      rm -f "$tmp"
      echo "mmdebstrap failed (see $MACHINE_CACHE/mmdebstrap.log):" >&2
      tail -5 "$MACHINE_CACHE/mmdebstrap.log" >&2
      exit 1
    fi
    mv -f "$tmp" "$root"
    # Roots of other package lists or sources are not needed again.
    for old in "$MACHINE_CACHE"/root-*.tar; do
      [ "$old" = "$root" ] || rm -f "$old"
    done
  ) 9>"$MACHINE_CACHE/.lock"
  local made=$?
  rm -f "$sources"
  [ "$made" -eq 0 ] || return 1
  eval "$1=\$root"
}

# machine_sweep: removes the control groups of earlier runs whose shell is gone (a run ended by
# SIGKILL cannot clean up after itself), with every process still in them.
machine_sweep() {
  local base group pid
  for base in $(machine_cgroups); do
    for group in "$base"/sports-test.*; do
      [ -d "$group" ] || continue
      pid=${group##*.}
      kill -0 "$pid" 2>/dev/null && continue
      machine_killgroup "$group"
    done
  done
}

# machine_killgroup DIR: ends every process in the control group DIR and below, and removes the
# groups, the deepest first.
machine_killgroup() {
  local group=$1 tries=0 procs
  [ -d "$group" ] || return 0
  while :; do
    procs=$(find "$group" -name cgroup.procs -exec cat {} + 2>/dev/null)
    [ -z "$procs" ] && break
    # shellcheck disable=SC2086
    kill -KILL $procs 2>/dev/null
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || break
    sleep 0.1
  done
  find "$group" -depth -type d -exec rmdir {} \; 2>/dev/null
  [ ! -d "$group" ]
}

# machine_boot DIR: boots systemd in the root unpacked in DIR, in a private mount namespace and
# in control groups of its own; returns once the machine's system manager says it is running
# (or degraded), 1 when it does not come up within a minute.
machine_boot() {
  machine_dir=$1
  machine_log="$machine_dir.boot.log"
  local base group
  if [ -z "$machine_groups" ]; then
    machine_sweep
    for base in $(machine_cgroups); do
      group="$base/sports-test.$$"
      mkdir -p "$group" || return 1
      machine_groups="$machine_groups $group"
    done
    machine_guard
  fi
  # The new shell puts itself into the groups first, so nspawn and everything it starts are in
  # them; /run is a tmpfs of the namespace's own.
  # shellcheck disable=SC2016
  unshare --mount --propagation private -- /bin/sh -c '
    for group in $1; do echo $$ > "$group/cgroup.procs" || exit 1; done
    mount -t tmpfs -o mode=0755 tmpfs /run || exit 1
    exec systemd-nspawn --quiet --register=no --keep-unit --private-network --resolv-conf=off \
      --timezone=off --console=read-only -M "$2" -D "$3" --boot' sh "$machine_groups" \
    "$MACHINE_NAME" "$machine_dir" </dev/null >>"$machine_log" 2>&1 &
  machine_nspawn=$!
  local i state
  machine_leader=""
  for i in $(seq 600); do
    if ! kill -0 "$machine_nspawn" 2>/dev/null; then
      echo "systemd-nspawn ended before the machine was up:" >&2
      tail -20 "$machine_log" >&2
      return 1
    fi
    if [ -z "$machine_leader" ]; then
      machine_leader=$(machine_findleader)
    elif state=$(inside systemctl is-system-running 2>/dev/null) ||
        [ "$state" = degraded ]; then
      return 0
    fi
    sleep 0.1
  done
  echo "the machine did not come up in a minute (state: ${state:-none}):" >&2
  tail -20 "$machine_log" >&2
  return 1
}

# machine_guard: a process of its own session that waits for this shell to end, however it ends
# (a SIGKILL included, which no trap sees, and which the machine's PID 1 outlives), and then
# removes the machine's control groups with everything in them, and its root. After a clean end
# there is nothing left for it to do.
machine_guard() {
  setsid -f /bin/bash -c '
    . "$1"
    while kill -0 "$2" 2>/dev/null; do sleep 1; done
    for group in $3; do machine_killgroup "$group"; done
    [ -d "$4" ] && rm -rf --one-file-system "$4" "$4.boot.log"' guard "${BASH_SOURCE[0]}" "$$" \
    "$machine_groups" "$machine_dir" </dev/null >/dev/null 2>&1
}

# machine_findleader: the pid of the machine's PID 1 as this machine sees it: the process below
# nspawn whose command is systemd; nothing while there is none.
machine_findleader() {
  local pid child
  for pid in $(pgrep -P "$machine_nspawn" 2>/dev/null) \
      $(for p in $(pgrep -P "$machine_nspawn" 2>/dev/null); do pgrep -P "$p"; done); do
    child=$(cat "/proc/$pid/comm" 2>/dev/null)
    [ "$child" = systemd ] && { echo "$pid"; return; }
  done
}

# inside CMD...: runs CMD as root in the booted machine's namespaces, its root and its
# environment (a plain PATH, no terminal, no pager, no colours); the exit code is CMD's.
inside() {
  nsenter --target "$machine_leader" --mount --uts --ipc --net --pid --cgroup --root --wd -- \
    /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb SYSTEMD_PAGER= SYSTEMD_COLORS=0 "$@"
}

# machine_wait_down SECONDS: waits for nspawn to end; its exit code, or 124 after SECONDS.
machine_wait_down() {
  local i
  for i in $(seq $(($1 * 10))); do
    if ! kill -0 "$machine_nspawn" 2>/dev/null; then
      wait "$machine_nspawn"
      return $?
    fi
    sleep 0.1
  done
  return 124
}

# machine_reboot: reboots the machine (nspawn ends with 133, a reboot asked for, and the root is
# booted again); 1 when it does not come back.
machine_reboot() {
  inside systemctl reboot || return 1
  local code
  machine_wait_down 60
  code=$?
  if [ "$code" -ne 133 ]; then
    echo "systemd-nspawn ended with $code on the reboot, not 133" >&2
    return 1
  fi
  machine_boot "$machine_dir"
}

# machine_cleanup: powers the machine off (ends it when it does not go within 20 seconds),
# removes its control groups with anything left in them, and its scratch root. Cannot fail.
machine_cleanup() {
  if [ -n "$machine_nspawn" ] && kill -0 "$machine_nspawn" 2>/dev/null; then
    [ -n "$machine_leader" ] && inside systemctl poweroff >/dev/null 2>&1
    machine_wait_down 20 >/dev/null 2>&1 || kill -KILL "$machine_nspawn" 2>/dev/null
  fi
  local group
  for group in $machine_groups; do
    machine_killgroup "$group"
  done
  machine_groups=""
  if [ -n "$machine_dir" ] && [ -d "$machine_dir" ]; then
    rm -rf --one-file-system "$machine_dir" "$machine_log"
  fi
}
