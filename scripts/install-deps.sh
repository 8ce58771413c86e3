#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VeltrineW32 need, on
# Debian 12 or 13: everything (the default), or with `native` only what the native builds
# and their tests need, for a system without Wine.
# Idempotent: when every package is present it changes nothing and asks for no network.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: scripts/install-deps.sh [all|native]
  all     the native builds, the Windows builds and Wine to test them (default)
  native  the native builds, their tests, the web edition and the Debian package only
USAGE
}

# The packages by what needs them. Every name exists in Debian 12 and 13 alike; a name that
# differs between releases is chosen below, by release.
native_packages=(
  # the sources, the native build, its tests and benchmarks
  git g++ cmake ninja-build pkg-config googletest libgtest-dev libbenchmark-dev
  libegl-dev libpng-dev
  # virtual displays, input and screenshots for every test that uses a screen
  xvfb xauth xdotool x11-apps x11-utils imagemagick procps util-linux
  # the Linux program veltrine and its tests: GLX, XScreenSaver, the leak checker
  libgl-dev libglx-dev libopengl-dev libx11-dev libgl1-mesa-dri xscreensaver valgrind passwd
  # display servers that take a connection and never answer, for the stop signals' test
  python3
  # MATE's screen saver, which runs veltrine through its desktop file, on a session bus of
  # its own with settings that gsettings writes; checking that desktop file
  mate-screensaver dbus-daemon libglib2.0-bin dconf-gsettings-backend desktop-file-utils
  # veltrine on several monitors: Xinerama and RandR, and two-monitor test servers
  libxinerama-dev libxrandr-dev xserver-xephyr x11-xserver-utils
  # veltrine on Wayland: its libraries and protocols, and headless compositors (with and
  # without the layer shell) with screenshots and typing for its tests
  libwayland-dev wayland-protocols sway grim wtype weston
  # GNOME's compositor, headless, with its screenshots over PipeWire and GStreamer and its
  # D-Bus APIs driven from Python
  mutter pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-tools python3-gi
  dbus-daemon
  # veltrine-idle: the idle protocols (KDE's from plasma-wayland-protocols), sd-bus for
  # GNOME's idle monitor, and the screen locker of its sway test
  plasma-wayland-protocols libsystemd-dev swaylock
  # KDE's compositor, virtual, and GLib's D-Bus tool that locks it
  kwin-wayland libglib2.0-bin
  # the Debian package (dpkg-shlibdeps, lintian, hardening-check of devscripts, whose own
  # dependencies are few without its recommendations, a package root without root rights)
  # and the Windows archive
  dpkg-dev lintian devscripts fakeroot zip unzip
  # checking the shell scripts
  shellcheck
  # the sanitizer build's fuzz targets: clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
  # the program's icon, made from a rendered frame (also the Windows module's)
  icoutils
)
web_packages=(
  # the model for WebAssembly, the page's bundle, its tests in a browser
  clang lld wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32 esbuild nodejs chromium
)
windows_packages=(
  # the Windows cross build
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686
  # running the Windows module: Wine; Mesa's off-screen OpenGL, with which Wine draws into
  # bitmaps, for the 32-bit and the 64-bit process
  wine wine32:i386 wine64 libosmesa6:i386 libosmesa6 libgl1-mesa-dri:i386
  # the GLX library that Wine's 32-bit OpenGL loads for windows, and the X extension it
  # draws OpenGL child windows with
  libgl1:i386 libglx-mesa0:i386 libxcomposite1:i386
  # XInput 2, with which Wine's 32-bit side confines the pointer to a full-screen window;
  # without it Wine 10 retries that for ever and the window gets no timer and no input
  libxi6:i386
  # the Windows installer package (wixl, and msitools' msibuild for the File table's
  # versions, which wixl leaves empty), and reading the module's resources back
  wixl msitools python3-pefile
)
# Taken where the release has them and not missed where it has not: the clang-format release
# the C++ is laid out with (the one tests/cpp_format.sh pins; Debian 12 has it, 13 not), without
# which the format check is skipped.
optional_packages=(clang-format-14)

what=${1:-all}
case "$what" in
  all) packages=("${native_packages[@]}" "${web_packages[@]}" "${windows_packages[@]}") ;;
  native) packages=("${native_packages[@]}" "${web_packages[@]}") ;;
  -h | --help) usage; exit 0 ;;
  *) echo "install-deps: unknown set '$what'" >&2; usage >&2; exit 2 ;;
esac

installed() { dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q '^install ok installed$'; }
# Whether the package lists known so far offer the package.
offered() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2 }')
  [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
}
# take_optional: adds to `missing` the optional packages the release offers and lacks.
take_optional() {
  local p
  for p in "${optional_packages[@]}"; do
    case " ${missing[*]} " in *" $p "*) continue ;; esac
    installed "$p" || ! offered "$p" || missing+=("$p")
  done
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
take_optional
[ ${#missing[@]} -eq 0 ] && exit 0

# shellcheck source=/dev/null
release=$(. /etc/os-release && echo "${PRETTY_NAME:-this system}")
echo "Installing the Debian packages that building, running and testing VeltrineW32 need" \
  "(first run only; a few minutes): ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  sudo=(sudo)
fi
# Through env, since sudo does not pass the caller's environment on; every call waits for
# another apt or dpkg to finish instead of failing on its lock.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
if [ "$what" = all ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
# apt-get update takes the lists' lock, which the timeout above does not cover.
for try in $(seq 60); do
  "${apt[@]}" update -qq && break
  [ "$try" -lt 60 ] || { echo "install-deps: apt-get update failed" >&2; exit 1; }
  echo "install-deps: apt-get update failed, trying again in 15 s (another apt may hold its lock)" >&2
  sleep 15
done

# Before the update, a machine without package lists knew of no optional package.
take_optional
# Name what this release does not have at all, rather than leave it to apt's errors.
absent=()
for p in "${missing[@]}"; do
  offered "$p" || absent+=("$p")
done
if [ ${#absent[@]} -gt 0 ]; then
  if [ "$what" = all ]; then
    echo "install-deps: './scripts/test.sh native' needs no Wine and no Windows cross compiler." >&2
  fi
  echo "install-deps: $release has no package named ${absent[*]}" \
    "(the scripts are made for Debian 12 and 13)" >&2
  exit 1
fi
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
