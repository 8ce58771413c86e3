#!/usr/bin/env bash
# A maintainer's tool, not part of the tests: tries the README's commands as a newcomer
# would, on minimal Debian 12 machines made with debootstrap from this machine's own apt
# sources. One machine for root with the clone under /root, one for a normal user with sudo,
# each running the committed HEAD. Prints each command's exit code and summary line and keeps
# the logs and the run command's screenshots; deletes nothing outside its own machines.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: scripts/check-fresh.sh [--keep] [DIR]
Runs, on a fresh minimal Debian 12 chroot for each:
  root (clone in /root/VeltrineW32):        run.sh, run.sh /c, test.sh, test.sh
  a sudo user (clone in ~/VeltrineW32):     test.sh, test.sh, run.sh, run.sh /c
DIR (default: $VELTRINE_BUILD_ROOT/check-fresh, else build/check-fresh) receives logs/,
screenshots/ and the chroots, which are removed at the end unless --keep is given.
Needs root (debootstrap, chroot, mounts) and the network to Debian's archive.
USAGE
}

keep=false
inner=false
dir=
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --keep) keep=true ;;
    --in-namespace) inner=true; shift; break ;;
    -*) echo "check-fresh.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
    *) dir=$1 ;;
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
# shellcheck disable=SC2317 # run by the trap
unmount_machine() {
  local pids target
  pids=$(processes_in "$1")
  # shellcheck disable=SC2086
  [ -z "$pids" ] || { kill $pids 2>/dev/null; sleep 2; kill -KILL $pids 2>/dev/null; } || true
  for target in dev/shm dev/pts dev sys proc; do
    umount "$1/$target" || echo "check-fresh: cannot unmount $1/$target" >&2
  done
}

# in_tmp ROOT: the names in the chroot's /tmp, sorted.
in_tmp() {
  find "$1/tmp" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort
}

# Inside a private mount namespace: mount, run the commands as USER in the chroot, unmount.
# Arguments: ROOT USER CLONE LOGDIR SHOTDIR TAG COMMAND...
if $inner; then
  machine=$1 user=$2 clone=$3 logs=$4 shots=$5 tag=$6
  shift 6
  mount_machine "$machine"
  trap 'unmount_machine "$machine"' EXIT
  home=/root
  [ "$user" = root ] || home=/home/$user
  n=0
  for command in "$@"; do
    n=$((n + 1))
    log=$logs/$tag-$n-$(tr -c 'a-zA-Z0-9\n' '_' <<<"$command").log
    before=$(in_tmp "$machine")
    start=$(date +%s)
    code=0
    chroot "$machine" runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb \
      bash -c "cd '$clone' && $command" </dev/null >"$log" 2>&1 || code=$?
    took=$(($(date +%s) - start))
    summary=$(grep -E '^all suites:' "$log" | tail -n1) || true
    [ -n "$summary" ] || summary=$(grep -v '^ *$' "$log" | tail -n1) || true
    printf '%-10s %-22s exit %-3s %5ss  %s\n' "$tag" "$command" "$code" "$took" "$summary"
    left=$(comm -13 <(echo "$before") <(in_tmp "$machine"))
    [ -z "$left" ] || echo "           left in /tmp: $(tr '\n' ' ' <<<"$left")"
    if [[ "$command" == ./scripts/run.sh* ]] && [ -f "$machine$clone/build/run-screenshot.png" ]; then
      shot=$shots/$tag-$(tr -c 'a-zA-Z0-9\n' '_' <<<"$command").png
      mv "$machine$clone/build/run-screenshot.png" "$shot"
      echo "           screenshot: $shot"
    fi
  done
  exit 0
fi

[ "$(id -u)" -eq 0 ] || { echo "check-fresh.sh: run it as root (sudo $0)" >&2; exit 1; }
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${dir:-${VELTRINE_BUILD_ROOT:-$root/build}/check-fresh}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
logs=$dir/logs
shots=$dir/screenshots
mkdir -p "$logs" "$shots"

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

# The Debian archive that this machine's apt uses for bookworm.
mirror=$(
  {
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
      /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") print uri }
      /^$/ { uri = "" }'
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { u = $2; s = $3; if ($2 ~ /^\[/) { u = $3; s = $4 } if (s == "bookworm") print u }'
  } | head -n1
) || true
[ -n "$mirror" ] || { echo "check-fresh.sh: no bookworm archive in this machine's apt sources" >&2; exit 1; }
command -v debootstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq debootstrap; }

base=$dir/base
for m in "$base" "$dir/root-user" "$dir/sudo-user"; do remove_machine "$m"; done
echo "debootstrap minbase bookworm from $mirror into $base"
mkdir -p "$base"
touch "$base/.check-fresh-machine"
debootstrap --variant=minbase bookworm "$base" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
  { tail -n 20 "$logs/debootstrap.log"; exit 1; }
# Names as on this machine: its resolver, and its own host name (which sudo looks up).
cp /etc/resolv.conf /etc/hosts "$base/etc/"

# make_machine NAME USER: a copy of the base with the committed HEAD cloned into the user's
# home; prints the clone's path inside the machine.
make_machine() {
  local machine=$dir/$1 user=$2 clone
  cp -a --one-file-system "$base" "$machine"
  if [ "$user" = root ]; then
    clone=/root/VeltrineW32
  else
    # A newcomer with sudo rights; no password, since nobody is there to type it.
    {
      chroot "$machine" useradd --create-home --shell /bin/bash "$user"
      chroot "$machine" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sudo
    } >>"$logs/$1-machine.log" 2>&1
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$machine/etc/sudoers.d/$user"
    chmod 440 "$machine/etc/sudoers.d/$user"
    clone=/home/$user/VeltrineW32
  fi
  git clone --quiet --no-hardlinks "$root" "$machine$clone" >>"$logs/$1-machine.log" 2>&1
  chroot "$machine" chown -R "$user:" "$clone"
  echo "$clone"
}

echo "commit under test: $(git -C "$root" log -1 --format='%h %s')"
status=0
# scenario NAME USER COMMAND...: one fresh machine, its commands, its removal.
scenario() {
  local name=$1 user=$2 clone
  shift 2
  clone=$(make_machine "$name" "$user")
  unshare -m --propagation private -- "$0" --in-namespace \
    "$dir/$name" "$user" "$clone" "$logs" "$shots" "$name" "$@" | tee -a "$logs/summary.txt" || status=1
  if ! $keep; then remove_machine "$dir/$name" || status=1; fi
}
: >"$logs/summary.txt"
scenario root-user root ./scripts/run.sh "./scripts/run.sh /c" ./scripts/test.sh ./scripts/test.sh
scenario sudo-user newcomer ./scripts/test.sh ./scripts/test.sh ./scripts/run.sh "./scripts/run.sh /c"
if ! $keep; then remove_machine "$base" || status=1; fi
echo "logs: $logs; screenshots: $shots"
exit $status
