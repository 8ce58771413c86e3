#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VeltrineW32 need.
# Idempotent: when every package is present it changes nothing and asks for no network.
set -euo pipefail

packages=(
  # native build, tests and benchmarks
  g++ cmake ninja-build pkg-config googletest libgtest-dev libbenchmark-dev
  libosmesa6-dev libpng-dev
  # Windows cross build
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686
  # running the Windows module: Wine on a virtual X display
  wine wine32:i386 wine64 libosmesa6:i386 libgl1-mesa-dri:i386
  # the GLX library that Wine's 32-bit OpenGL loads for windows, and the X extension it
  # draws OpenGL child windows with
  libgl1:i386 libglx-mesa0:i386 libxcomposite1:i386
  # XInput 2, with which Wine's 32-bit side confines the pointer to a full-screen window;
  # without it Wine 10 retries that for ever and the window gets no timer and no input
  libxi6:i386
  xvfb xauth xdotool x11-apps x11-utils imagemagick procps
  # the Linux program veltrine and its tests: GLX, XScreenSaver, the leak checker
  libgl-dev libglx-dev libopengl-dev libx11-dev libgl1-mesa-dri xscreensaver valgrind passwd
  util-linux
  # packages: the Debian package (dpkg-shlibdeps, lintian) and the Windows archive
  dpkg-dev lintian zip unzip
  # the web edition: the model for WebAssembly, the page's bundle, its tests in a browser
  clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  esbuild nodejs chromium
  # veltrine on several monitors: Xinerama and RandR, and two-monitor test servers
  libxinerama-dev libxrandr-dev xserver-xephyr x11-xserver-utils
  # checking the shell scripts
  shellcheck
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing the Debian packages that building, running and testing VeltrineW32 need" \
  "(first run only; a few minutes): ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  sudo="sudo"
fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
# Through env, since sudo does not pass the caller's environment on.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
