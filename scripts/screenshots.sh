#!/usr/bin/env bash
# Runs the real program in each mode on a virtual screen and writes a PNG of
# each to docs/: full screen, the preview inside a host window, the dialog.
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

exe=$(realpath "$1")
out=$(realpath -m "$2")
work=$(mktemp -d)
trap 'kill ${pids:-} 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$out"
cp "$exe" "$work/Kestrune.scr"

start_xvfb 960x540 || { echo "no virtual screen" >&2; exit 1; }
pids=$xvfb_pid

shoot() {   # name, seconds, then the command; the picture is taken, the program ended
  local name=$1 wait=$2
  shift 2
  "$@" &
  local pid=$!
  sleep "$wait"
  import -window root "$work/$name.png"
  kill -TERM "$pid"
  wait "$pid" || true
}

shoot fullscreen 2 "$work/Kestrune.scr" /s
convert "$work/fullscreen.png" "$out/fullscreen.png"

# A host window of xmessage's, as a screen-saver host would give one.
xmessage -geometry 400x260+280+140 -name host " " &
host=$!
sleep 1
id=$(xdotool search --name '^host$' | head -1)
shoot preview 2 "$work/Kestrune.scr" /p "$id"
kill "$host"
convert "$work/preview.png" -crop 420x280+270+130 +repage "$out/preview.png"

shoot dialog 2 "$work/Kestrune.scr"
convert "$work/dialog.png" -crop 353x400+303+70 +repage "$out/dialog.png"
echo "wrote $out/fullscreen.png $out/preview.png $out/dialog.png"
