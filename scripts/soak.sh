#!/usr/bin/env bash
# Runs the full-screen saver on a virtual 1920x1080 screen for a number of
# minutes and prints, each minute, its resident memory and frame rate; at the
# end, the memory growth since the first minute and the lowest frame rate.
#   scripts/soak.sh KESTRUNE_SCR [MINUTES]
# Fails if memory grew by 1 MiB or more after the first minute, if a frame
# rate fell below 24, or if the saver died.
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"

here=$(cd "$(dirname "$0")" && pwd)
scr=$(readlink -f "$1")
minutes=${2:-30}

work=$(mktemp -d)
server= saver=
cleanup() {
  [ -n "$saver" ] && kill "$saver" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$scr" "$work/Kestrune.scr"   # the default settings: the colour wheel is on

start_xvfb 1920x1080 || { echo "soak: no virtual screen" >&2; exit 1; }
server=$xvfb_pid
"$work/Kestrune.scr" /s >"$work/saver.log" 2>&1 &
saver=$!

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$saver/status"; }
wheel_frame() { bash "$here/wheel-frame.sh" "$work/shot.miff"; }
# Frames per second over 17 s, or "?" when a screenshot could not be read.
fps() {
  local t0 f0 t1 f1
  read -r t0 f0 <<<"$(wheel_frame || true)"
  sleep 17
  read -r t1 f1 <<<"$(wheel_frame || true)"
  if [ -z "${f0:-}" ] || [ -z "${f1:-}" ]; then
    echo "?"
    return
  fi
  awk -v a="$f0" -v b="$f1" -v t="$(( t1 - t0 ))" 'BEGIN { printf "%.1f", ((b - a + 510) % 510) / (t / 1e9) }'
}

printf '%6s %12s %6s\n' minute "RSS KiB" fps
first= max=0 low=999 unread=0
for minute in $(seq 1 "$minutes"); do
  sleep 40
  kill -0 "$saver" 2>/dev/null || { echo "the saver died"; cat "$work/saver.log"; exit 1; }
  rate=$(fps)
  rss=$(rss_kib)
  printf '%6d %12d %6s\n' "$minute" "$rss" "$rate"
  [ -z "$first" ] && first=$rss
  [ "$rss" -gt "$max" ] && max=$rss
  if [ "$rate" = "?" ]; then
    unread=$(( unread + 1 ))
  else
    low=$(awk -v a="$low" -v b="$rate" 'BEGIN { print (b < a) ? b : a }')
  fi
done
growth=$(( max - first ))
echo "resident memory after minute 1: $first KiB; largest: $max KiB; growth: $growth KiB"
echo "lowest frame rate: $low (minutes without a reading: $unread)"
[ "$growth" -lt 1024 ] && awk -v l="$low" 'BEGIN { exit !(l >= 24) }'
