#!/usr/bin/env bash
# Shows the saver on a machine without a display: runs it on a private virtual
# screen for about five seconds, ends it with a real key press, and leaves a
# screenshot and an animated GIF of what it showed.
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

exe=$1
out=$2
shift 2

work=$(mktemp -d)
trap 'kill "${saver:-}" "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

start_xvfb 1280x720 || { echo "no virtual screen" >&2; exit 1; }
server=$xvfb_pid

"$exe" "$@" &
saver=$!
sleep 1
# As many frames as five seconds allow, each with the time it was taken.
end=$(( $(date +%s%N) + 5000000000 ))
i=100
while [ "$(date +%s%N)" -lt "$end" ]; do
  date +%s%N >"$work/time-$i"
  import -window root "$work/frame-$((i++)).png"
done
xdotool key Escape
status=0
wait "$saver" || status=$?
saver=

mkdir -p "$out"
cp "$work/frame-100.png" "$out/kestrune-screenshot.png"
# Each frame stays for as long as it was on the screen, in hundredths of a
# second: the animation plays at the saver's own speed.
frames=()
for ((k = 100; k < i; k++)); do
  if ((k + 1 < i)); then
    delay=$(( ($(cat "$work/time-$((k + 1))") - $(cat "$work/time-$k")) / 10000000 ))
  else
    delay=100
  fi
  frames+=(-delay "$delay" "$work/frame-$k.png")
done
convert -loop 0 "${frames[@]}" -resize 640x360 "$out/kestrune-run.gif"
echo "No display here, so Kestrune ran on a virtual 1280x720 screen for five seconds (exit code $status)."
echo "  screenshot: $out/kestrune-screenshot.png"
echo "  animation:  $out/kestrune-run.gif"
