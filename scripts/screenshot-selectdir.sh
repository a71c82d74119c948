#!/usr/bin/env bash
# Renders the directory picker that the service builds on its own "SELECTDIR"
# template, under Xvfb with Wine's X11 driver, and saves docs/selectdir.png.
# Uses a prefix of its own, so the test prefix keeps the null driver.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$here/docs/selectdir.png}"
bash "$here/scripts/setup.sh"
[ -x "$here/build/win32/quorvctl.exe" ] && [ -x "$here/build/win32/quorv32.exe" ] || make -C "$here" win32

export WINEPREFIX="$here/build/wineprefix-x11"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

display=:${QV_DISPLAY:-77}
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

if [ ! -f "$WINEPREFIX/.qv-ready" ]; then
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  # No window manager runs: Wine draws the caption and frame itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.qv-ready"
fi

title="Select Directory"
wine "$here/build/win32/quorvctl.exe" open-dialog --file 'izbor$na.dir' --dir 'C:\windows' \
  --title "$title" --auto cancel --delay 15000 >/dev/null 2>&1 &
ctl=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: the dialog did not appear" >&2; exit 1; }
sleep 2
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
wait "$ctl" || true
echo "saved $out"
