#!/usr/bin/env bash
# Runs the real program in each mode on a virtual screen and writes a PNG of
# each to docs/: full screen, the preview inside a host window, the dialog.
set -euo pipefail

exe=$(realpath "$1")
out=$(realpath -m "$2")
work=$(mktemp -d)
trap 'kill ${pids:-} 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$out"
cp "$exe" "$work/Kestrune.scr"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 960x540x24 -nolisten tcp -noreset >/dev/null 2>&1 &
pids=$!
read -r -t 30 -u "$fd" number
export DISPLAY=":$number"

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
