#!/usr/bin/env bash
# A maintainer's tool, not part of the tests: tries the README's commands as a newcomer
# would, on minimal Debian machines made with debootstrap from this machine's own apt
# source. For each release, one machine for root with the clone under /root and one for a
# normal user with sudo, each running the committed HEAD. Prints each command's exit code and
# summary line and keeps the logs and the run command's screenshots; deletes nothing outside
# its own machines and leaves nothing in /tmp.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: scripts/check-fresh.sh [--keep] [--once] [--jobs N] [--compress] RELEASE... [--dir DIR]
RELEASE: 12 (bookworm), 13 (trixie), testing, or both (12 and 13). On each, a fresh
minimal chroot runs:
  root (clone in /root/VeltrineW32):     run.sh, run.sh /c, test.sh, test.sh
  a sudo user (clone in ~/VeltrineW32):  test.sh, test.sh, run.sh, run.sh /c
and on testing, which has no Wine, `test.sh native` alone, for both users. --once runs
test.sh once instead of twice. Up to N machines (default 2) run at once.
DIR (default: $VELTRINE_BUILD_ROOT/check-fresh, else build/check-fresh) receives logs/,
screenshots/ and the chroots (machines/), which are removed at the end unless --keep is
given.
Needs root (debootstrap, chroot, mounts), the network to Debian's archive and about 11 GB
of disk for each machine that runs; with --compress the machines go into a compressed btrfs
file system in the sparse file DIR/machines.img (btrfs-progs), which needs about 4 GB each.
USAGE
}

keep=false
compress=false
once=false
inner=false
jobs=2
dir=
releases=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --keep) keep=true ;;
    --compress) compress=true ;;
    --once) once=true ;;
    --jobs) jobs=${2:?}; shift ;;
    --dir) dir=${2:?}; shift ;;
    --in-namespace) inner=true; shift; break ;;
    12 | bookworm) releases+=(bookworm) ;;
    13 | trixie) releases+=(trixie) ;;
    testing) releases+=(testing) ;;
    both) releases+=(bookworm trixie) ;;
    *) echo "check-fresh.sh: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
  esac
  shift
done

# mount_machine ROOT: the kernel's file systems in the chroot, in this (private) mount
# namespace only.
mount_machine() {
  mount -t proc proc "$1/proc"
  mount -t sysfs sys "$1/sys"
  mount --bind /dev "$1/dev"
  mount --bind /dev/pts "$1/dev/pts"
  mount -t tmpfs -o mode=1777 shm "$1/dev/shm"
}

# processes_in ROOT: the processes whose root directory is ROOT.
processes_in() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
  done
  return 0
}

# unmount_machine ROOT: ends what still runs in the chroot, then unmounts, innermost first.
# shellcheck disable=SC2317,SC2329 # run by the trap
unmount_machine() {
  local pids target
  pids=$(processes_in "$1")
  # shellcheck disable=SC2086
  [ -z "$pids" ] || { kill $pids 2>/dev/null; sleep 2; kill -KILL $pids 2>/dev/null; } || true
  for target in dev/shm dev/pts dev sys proc; do
    umount "$1/$target" || echo "check-fresh: cannot unmount $1/$target" >&2
  done
}

# in_tmp ROOT: the names in the chroot's /tmp, sorted; without the folders of X's and ICE's
# sockets, which a booted machine has from its start (systemd-tmpfiles) and a chroot gets
# from the first X server.
in_tmp() {
  find "$1/tmp" -mindepth 1 -maxdepth 1 ! -name .X11-unix ! -name .ICE-unix -printf '%f\n' | sort
}

# Inside a private mount namespace: mount, run the commands as USER in the chroot through a
# login as su makes it (the session of common-session, with its umask from pam_umask, and a
# login shell with the user's own PATH and environment, as after logging in), unmount.
# runuser's login has no common-session, so it missed what a logged-in user's umask does.
# Arguments: ROOT USER CLONE LOGDIR SHOTDIR TAG COMMAND...
if $inner; then
  machine=$1 user=$2 clone=$3 logs=$4 shots=$5 tag=$6
  shift 6
  mount_machine "$machine"
  trap 'unmount_machine "$machine"' EXIT
  n=0
  for command in "$@"; do
    n=$((n + 1))
    log=$logs/$tag-$n-$(tr -c 'a-zA-Z0-9\n' '_' <<<"$command").log
    before=$(in_tmp "$machine")
    start=$(date +%s)
    code=0
    chroot "$machine" su - "$user" -c "cd '$clone' && $command" </dev/null >"$log" 2>&1 || code=$?
    took=$(($(date +%s) - start))
    # The downloaded packages are all installed by now; a machine holds about 10 GB without
    # them, and several run at once.
    chroot "$machine" apt-get clean || true
    # In the compressed image, the freed blocks go back to the disk at once.
    if [ "$(stat -f -c %T "$machine")" = btrfs ]; then fstrim "$machine" || true; fi
    summary=$(grep -E '^all suites:' "$log" | tail -n1) || true
    [ -n "$summary" ] || summary=$(grep -v '^ *$' "$log" | tail -n1) || true
    printf '%-18s %-24s exit %-3s %5ss  %s\n' "$tag" "$command" "$code" "$took" "$summary"
    left=$(comm -13 <(echo "$before") <(in_tmp "$machine"))
    [ -z "$left" ] || echo "$tag: left in /tmp: $(tr '\n' ' ' <<<"$left")"
    if [[ "$command" == ./scripts/run.sh* ]] && [ -f "$machine$clone/build/run-screenshot.png" ]; then
      shot=$shots/$tag-$n-$(tr -c 'a-zA-Z0-9\n' '_' <<<"$command").png
      mv "$machine$clone/build/run-screenshot.png" "$shot"
      echo "$tag: screenshot $shot"
    fi
  done
  wine=$(chroot "$machine" sh -c 'command -v wine >/dev/null && wine --version' 2>/dev/null) || wine="no Wine"
  echo "$tag: $wine; Debian $(cat "$machine/etc/debian_version")"
  exit 0
fi

[ ${#releases[@]} -gt 0 ] || { usage >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check-fresh.sh: run it as root (sudo $0)" >&2; exit 1; }
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "check-fresh.sh: --jobs takes a number" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${dir:-${VELTRINE_BUILD_ROOT:-$root/build}/check-fresh}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
logs=$dir/logs
shots=$dir/screenshots
mkdir -p "$logs" "$shots"
# Nothing of this run goes to this machine's /tmp either.
export TMPDIR=$dir/tmp
mkdir -p "$TMPDIR"

# mounted_below DIR: the mount points at or below DIR that this mount namespace sees.
mounted_below() {
  awk -v d="$1" '$5 == d || index($5, d "/") == 1 { print $5 }' /proc/self/mountinfo
}

# remove_machine ROOT: deletes a chroot made here, never crossing into another file system
# and never while anything is mounted in it or any process still runs in it.
remove_machine() {
  [ -e "$1" ] || return 0
  [ -f "$1/.check-fresh-machine" ] || { echo "check-fresh: $1 was not made here; not removing it" >&2; return 1; }
  if [ -n "$(mounted_below "$1")" ] || [ -n "$(processes_in "$1")" ]; then
    echo "check-fresh: $1 still has mounts or processes; not removing it:" >&2
    mounted_below "$1" >&2
    return 1
  fi
  rm -rf --one-file-system -- "$1"
}

# The machines' own file system: a folder of DIR, or with --compress a compressed btrfs in a
# sparse file, whose freed blocks go back to the disk as machines are removed.
machines=$dir/machines
mkdir -p "$machines"
need_gb=14
# give_back_space: returns the blocks of removed machines to the disk below the image.
give_back_space() {
  if $compress; then fstrim "$machines" || true; fi
}
if $compress; then
  command -v mkfs.btrfs >/dev/null ||
    { apt-get -o DPkg::Lock::Timeout=900 update -qq &&
      apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends btrfs-progs; }
  if [ -n "$(mounted_below "$machines")" ]; then
    echo "check-fresh.sh: $machines is still mounted from an earlier run" >&2
    exit 1
  fi
  rm -f "$dir/machines.img"
  truncate -s 200G "$dir/machines.img"
  mkfs.btrfs -q "$dir/machines.img" >/dev/null 2>&1
  mount -o loop,compress-force=zstd:3 "$dir/machines.img" "$machines"
  # shellcheck disable=SC2317,SC2329 # run by the trap
  unmount_image() {
    umount "$machines" && rm -f "$dir/machines.img" && rmdir "$machines"
  }
  $keep || trap unmount_image EXIT
  need_gb=6
fi

# The Debian archive that this machine's apt uses for its own release.
own=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirror=$(
  {
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v own="$own" '
      /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == own) print uri }
      /^$/ { uri = "" }'
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v own="$own" '$1 == "deb" { u = $2; s = $3; if ($2 ~ /^\[/) { u = $3; s = $4 } if (s == own) print u }'
  } | head -n1
) || true
[ -n "$mirror" ] || { echo "check-fresh.sh: no archive for '$own' in this machine's apt sources" >&2; exit 1; }
command -v debootstrap >/dev/null ||
  { apt-get -o DPkg::Lock::Timeout=900 update -qq &&
    apt-get -o DPkg::Lock::Timeout=900 install -y -qq debootstrap; }

# make_base RELEASE: a minimal Debian of that release, as debootstrap leaves it, plus what
# the installer of a real machine writes: the resolver and /etc/hosts.
make_base() {
  local release=$1 base=$machines/$1/base
  remove_machine "$base"
  mkdir -p "$base"
  touch "$base/.check-fresh-machine"
  debootstrap --variant=minbase "$release" "$base" "$mirror" >"$logs/$release-debootstrap.log" 2>&1 ||
    { tail -n 20 "$logs/$release-debootstrap.log"; return 1; }
  cp /etc/resolv.conf "$base/etc/"
  printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\tlocalhost ip6-localhost ip6-loopback\n' \
    "$(hostname)" >"$base/etc/hosts"
  # This archive is a snapshot, whose Release file for testing has expired.
  if [ "$release" = testing ]; then
    echo 'Acquire::Check-Valid-Until "false";' >"$base/etc/apt/apt.conf.d/99snapshot"
  fi
}

# make_machine RELEASE NAME USER: a copy of the release's base with the committed HEAD
# cloned into the user's home; prints the clone's path inside the machine.
make_machine() {
  local machine=$machines/$1/$2 user=$3 clone
  remove_machine "$machine"
  cp -a --one-file-system "$machines/$1/base" "$machine"
  if [ "$user" = root ]; then
    clone=/root/VeltrineW32
  else
    # A newcomer with sudo rights; no password, since nobody is there to type it.
    {
      chroot "$machine" useradd --create-home --shell /bin/bash "$user"
      chroot "$machine" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
        install -y -qq sudo
    } >>"$logs/$1-$2-machine.log" 2>&1
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$machine/etc/sudoers.d/$user"
    chmod 440 "$machine/etc/sudoers.d/$user"
    clone=/home/$user/VeltrineW32
  fi
  git clone --quiet --no-hardlinks "$dir/source" "$machine$clone" >>"$logs/$1-$2-machine.log" 2>&1
  chroot "$machine" chown -R "$user:" "$clone"
  echo "$clone"
}

# scenario RELEASE NAME USER COMMAND...: one fresh machine, its commands, its removal; its
# outcome goes to logs/RELEASE-NAME.status, since it runs beside others.
scenario() {
  local release=$1 name=$2 user=$3 clone code=0
  shift 3
  if clone=$(make_machine "$release" "$name" "$user"); then
    unshare -m --propagation private -- "$0" --in-namespace \
      "$machines/$release/$name" "$user" "$clone" "$logs" "$shots" "$release-$name" "$@" || code=1
  else
    echo "$release-$name: could not make the machine (logs/$release-$name-machine.log)"
    code=1
  fi
  if ! $keep; then remove_machine "$machines/$release/$name" && give_back_space || code=1; fi
  echo "$code" >"$logs/$release-$name.status"
}

tests=(./scripts/test.sh ./scripts/test.sh)
$once && tests=(./scripts/test.sh)
# Every machine gets the same commit, however the checkout moves on while they run.
rm -rf "$dir/source"
git clone --quiet --no-hardlinks "$root" "$dir/source"
echo "commit under test: $(git -C "$dir/source" log -1 --format='%h %s'); archive $mirror"
: >"$logs/summary.txt"
# Every release's base first (they are small), then the machines, at most $jobs at once.
pids=()
for release in "${releases[@]}"; do
  echo "debootstrap minbase $release into $machines/$release/base"
  make_base "$release" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
[ "$status" -eq 0 ] || { echo "check-fresh: a debootstrap failed" >&2; exit 1; }

# release machine user command|command...
runs=()
for release in "${releases[@]}"; do
  if [ "$release" = testing ]; then
    runs+=("$release root-user root ./scripts/test.sh native")
    runs+=("$release sudo-user newcomer ./scripts/test.sh native")
  else
    runs+=("$release root-user root ./scripts/run.sh|./scripts/run.sh /c|$(IFS='|' && echo "${tests[*]}")")
    runs+=("$release sudo-user newcomer $(IFS='|' && echo "${tests[*]}")|./scripts/run.sh|./scripts/run.sh /c")
  fi
done
# free_gb: the free space where the machines go, in GB.
free_gb() {
  df -P -BG "$dir" | awk 'NR == 2 { sub(/G$/, "", $4); print $4 }'
}
running=0
for run in "${runs[@]}"; do
  read -r release name user commands <<<"$run"
  IFS='|' read -r -a command_list <<<"$commands"
  # Another machine starts only while there is room for it.
  while [ "$running" -ge "$jobs" ] || { [ "$running" -gt 0 ] && [ "$(free_gb)" -lt "$need_gb" ]; }; do
    wait -n || true
    running=$((running - 1))
  done
  rm -f "$logs/$release-$name.status"
  scenario "$release" "$name" "$user" "${command_list[@]}" | tee -a "$logs/summary.txt" &
  running=$((running + 1))
done
wait
for run in "${runs[@]}"; do
  read -r release name _ <<<"$run"
  [ "$(cat "$logs/$release-$name.status" 2>/dev/null)" = 0 ] || status=1
done
if ! $keep; then
  for release in "${releases[@]}"; do
    remove_machine "$machines/$release/base" || status=1
    rmdir "$machines/$release" 2>/dev/null || true
  done
fi
rm -rf "$dir/source"
rmdir "$TMPDIR" 2>/dev/null || true
echo "== summary"
sort -s -k1,1 "$logs/summary.txt"
echo "logs: $logs; screenshots: $shots"
exit $status
