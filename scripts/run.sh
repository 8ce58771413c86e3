#!/usr/bin/env bash
# Builds VeltrineW32 and starts it. Until the saver window exists this prints the first
# frames of the animation from the trace tool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
scripts/build.sh native >/dev/null
build/native/tools/veltrine-trace --count 40 --frames 3
