#!/usr/bin/env bash
# Runs the Wine tests of the win32 build with one wineserver kept up for the
# whole run, and stops it afterwards.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
bash "$here/scripts/wine-prefix.sh"
wineserver -p
# Start Wine's own background processes now, away from ctest's pipes: a
# service started by the first test would keep its output open.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true' EXIT
# A program that fails is run once more before it counts: Wine itself now
# and then crashes a process on its way out on a loaded machine. A fault of
# the service fails both runs.
ctest --test-dir "$here/build/win32" --output-on-failure -j "${QV_WINE_JOBS:-4}" \
  --repeat until-pass:2 "$@"
