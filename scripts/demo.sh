#!/usr/bin/env bash
# make demo: quorvctl's demo under Wine, in the build tree's prefix.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
bash "$here/scripts/wine-prefix.sh"
# Start Wine's background processes away from the transcript's pipe, which
# they would otherwise hold open.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
"$here/scripts/wine-run" "$here/build/win32/quorvctl.exe" demo "$@" </dev/null | tr -d '\r'
exit "${PIPESTATUS[0]}"
