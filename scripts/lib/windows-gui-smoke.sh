#!/usr/bin/env bash
# Runs on a virtual screen, in the current directory: starts a fresh wine in WINEPREFIX,
# starts the Windows window, waits for it, takes a screenshot and closes it.
# Usage: windows-gui-smoke.sh ZORCOL_GUI_EXE SHOT_PNG WINEPREFIX
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/windows.sh"

exe=$1
shot=$2
start_wine "$3"
wine "$exe" &
pid=$!

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Zor collision converter$' 2>/dev/null | head -n 1 || true)
  [[ -n $window ]] && break
  kill -0 "$pid" 2>/dev/null || { echo "zorcol-gui.exe ended before its window appeared" >&2; exit 1; }
  sleep 0.1
done
if [[ -z $window ]]; then
  echo "no window named \"Zor collision converter\" within 30 s" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
echo "window $window appeared; $(xwininfo -id "$window" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
# Wine hands the window's icon, the resource "aaaa", on to X: its dark blue 0xFF203048 in
# decimal must be there.
xprop -id "$window" -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON | grep -q '4280299592' ||
  { echo "the window does not show the icon aaaa" >&2; exit 1; }

# Give the controls a moment to draw.
sleep 2
import -window root "$shot"
echo "screenshot: $shot"

wine taskkill /im zorcol-gui.exe >/dev/null
wait "$pid"
echo "zorcol-gui.exe closed normally"
