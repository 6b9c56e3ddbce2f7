#!/usr/bin/env bash
# The whole saver against the floor program, full screen on a virtual X server:
# the CPU share of each program plus the X server's, and the frames per second.
#
#   bench/live.sh KESTRUNE_SCR FLOOR [SECONDS] [WxH ...]
#
# Both run with the default settings (no settings file). The two programs take
# turns on the same server, twice each, so a noisy machine hits both alike.
# Frames are counted from the colour wheel: the background advances 3 steps of
# the wheel per frame and repeats every 510 frames (20.4 s), so two screenshots
# 17 s apart tell how many frames passed between them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
scr=$(readlink -f "$1")
floor=$(readlink -f "$2")
seconds=${3:-20}
shift $(( $# >= 3 ? 3 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)

work=$(mktemp -d)
server=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A copy of its own, so that no settings file beside the build is read.
cp "$scr" "$work/Kestrune.scr"
hz=$(getconf CLK_TCK)

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

wheel_position() { bash "$here/../scripts/wheel-frame.sh" "$work/shot.miff"; }

# Runs one program for the measured time; prints its share, the server's share
# (per cent of one core) and, for the saver, its frame rate.
measure() {
  local name=$1
  shift
  "$@" >/dev/null 2>&1 &
  program=$!
  sleep 3
  local t0 p0 s0 t1 p1 s1
  t0=$(date +%s%N); p0=$(ticks "$program"); s0=$(ticks "$server")
  sleep "$seconds"
  t1=$(date +%s%N); p1=$(ticks "$program"); s1=$(ticks "$server")
  local fps=-
  if [ "$name" = kestrune ]; then
    local f0 f1 u0 u1
    read -r u0 f0 <<<"$(wheel_position)"
    sleep 17
    read -r u1 f1 <<<"$(wheel_position)"
    fps=$(awk -v a="$f0" -v b="$f1" -v t="$(( u1 - u0 ))" 'BEGIN { printf "%.1f", ((b - a + 510) % 510) / (t / 1e9) }')
  fi
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=
  awk -v p="$(( p1 - p0 ))" -v s="$(( s1 - s0 ))" -v hz="$hz" -v t="$(( t1 - t0 ))" -v fps="$fps" -v n="$name" \
    'BEGIN { secs = t / 1e9; printf "%s %.1f %.1f %s\n", n, 100 * p / hz / secs, 100 * s / hz / secs, fps }'
}

printf '%-10s %-9s %9s %9s %9s %6s\n' size program "cpu %" "X cpu %" "total %" fps
for size in "${sizes[@]}"; do
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  server=$!
  read -r -t 30 -u "$fd" number
  export DISPLAY=":$number"
  floor_total=0 saver_total=0
  for round in 1 2; do
    for name in floor kestrune; do
      if [ "$name" = floor ]; then line=$(measure floor "$floor"); else line=$(measure kestrune "$work/Kestrune.scr" /s); fi
      read -r _ cpu xcpu fps <<<"$line"
      total=$(awk -v a="$cpu" -v b="$xcpu" 'BEGIN { printf "%.1f", a + b }')
      printf '%-10s %-9s %9s %9s %9s %6s\n' "$size" "$name" "$cpu" "$xcpu" "$total" "$fps"
      if [ "$name" = floor ]; then floor_total=$(awk -v a="$floor_total" -v b="$total" 'BEGIN { print a + b }')
      else saver_total=$(awk -v a="$saver_total" -v b="$total" 'BEGIN { print a + b }'); fi
    done
  done
  awk -v s="$saver_total" -v f="$floor_total" -v z="$size" \
    'BEGIN { printf "%-10s kestrune / floor (saver + X server): %.2f\n", z, s / f }'
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
done
