#!/usr/bin/env bash
# The whole saver against the floor program, full screen on a virtual X server:
# the CPU share of each program plus the X server's, its wake-ups (context
# switches of all its threads) per second, and the frames per second.
# With --wine, the Windows program against the Win32 floor program, both under
# Wine, with the share of Wine's server added.
#
#   bench/live.sh [--wine] KESTRUNE_SCR FLOOR [SECONDS] [WxH ...]
#
# The saver runs with the default settings (no settings file: the colour wheel
# and the ticker), then as "stored" in stored colours with neither, where a
# frame sends only what changed. On Linux that is also measured against its
# own floor, "sfloor" (kestrune_floor_stored, beside FLOOR): the same frames'
# changed pixels written and their tiles sent, with nothing else. The programs
# take turns on the same server, twice each, so a noisy machine hits all alike.
# Wake-ups are the times a thread went to sleep; the times one was put aside
# while it ran are counted apart ("preempted/s").
# On Linux, "covered" is the saver with the defaults under a window of another
# program that covers the whole screen: nothing of it can be seen, so it
# sleeps and wakes once a second; its share is put beside "kestrune", seen.
# "kaleidescope" is the lightest peer measured, XScreenSaver's hack drawing
# lines in the server 25 times a second (-delay 40000; Debian's
# xscreensaver-data-extra), where it is installed.
# Frames are counted from the colour wheel: the background advances 3 steps of
# the wheel per frame and repeats every 510 frames (20.4 s), so two screenshots
# 17 s apart tell how many frames passed between them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
wine=
if [ "${1:-}" = --wine ]; then
  wine=1
  shift
fi
scr=$(readlink -f "$1")
floor=$(readlink -f "$2")
seconds=${3:-20}
shift $(( $# >= 3 ? 3 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)

source "$(dirname "$0")/session.sh"
# A copy of its own, so that no settings file beside the build is read; and
# one beside the stored colours' settings (navy and silver, nothing on).
cp "$scr" "$work/Kestrune.scr"
mkdir "$work/stored"
cp "$scr" "$work/stored/Kestrune.scr"
printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/stored/Kestrune.ini"

if [ -n "$wine" ]; then
  export KESTRUNE_WINEPREFIX=${KESTRUNE_WINEPREFIX:-$here/../build-win/wine-prefix}
  launcher=("$here/../scripts/wine-run.sh")
  # Wine starts more slowly.
  warmup=5
  wine_ticks() { local p; p=$(wine_server) && ticks "$p" || echo 0; }
  ratio="Windows: kestrune / floor under Wine (program + wineserver + X server)"
else
  launcher=()
  warmup=3
  wine_ticks() { echo 0; }
  ratio="kestrune / floor (saver + X server)"
fi

wheel_position() { bash "$here/../scripts/wheel-frame.sh" "$work/shot.miff"; }

# Runs one program for the measured time; prints its share, Wine's server's and
# the X server's (per cent of one core) and, for the saver, its frame rate.
measure() {
  local name=$1
  shift
  # Started straight from here (wine-run.sh ends in exec): its process is the one measured.
  "${launcher[@]}" "$@" >/dev/null 2>&1 &
  program=$!
  sleep "$warmup"
  local cover=
  if [ "$name" = covered ]; then
    xmessage -geometry "${size}+0+0" covered >/dev/null 2>&1 &
    cover=$!
    sleep 1
  fi
  local t0 p0 s0 w0 c0 n0 t1 p1 s1 w1 c1 n1
  t0=$(date +%s%N); p0=$(ticks "$program"); s0=$(ticks "$server"); w0=$(wine_ticks)
  c0=$(switches "$program"); n0=$(preemptions "$program")
  sleep "$seconds"
  t1=$(date +%s%N); p1=$(ticks "$program"); s1=$(ticks "$server"); w1=$(wine_ticks)
  c1=$(switches "$program"); n1=$(preemptions "$program")
  local fps=-
  if [ "$name" = kestrune ]; then
    local f0 f1 u0 u1
    read -r u0 f0 <<<"$(wheel_position)"
    sleep 17
    read -r u1 f1 <<<"$(wheel_position)"
    fps=$(awk -v a="$f0" -v b="$f1" -v t="$(( u1 - u0 ))" 'BEGIN { printf "%.1f", ((b - a + 510) % 510) / (t / 1e9) }')
  fi
  kill "$program" $cover
  wait "$program" $cover 2>/dev/null || true
  program=
  awk -v p="$(( p1 - p0 ))" -v w="$(( w1 - w0 ))" -v s="$(( s1 - s0 ))" -v hz="$hz" -v t="$(( t1 - t0 ))" \
    -v fps="$fps" -v n="$name" -v c="$(( c1 - c0 ))" -v i="$(( n1 - n0 ))" \
    'BEGIN { secs = t / 1e9; printf "%s %.1f %.1f %.1f %s %.1f %.1f\n", n, 100 * p / hz / secs, 100 * w / hz / secs, 100 * s / hz / secs, fps, c / secs, i / secs }'
}

# One row; the column of Wine's server only under Wine.
row() {
  if [ -n "$wine" ]; then printf '%-10s %-9s %9s %12s %9s %9s %6s %8s %12s\n' "$@"
  else printf '%-10s %-9s %9s %9s %9s %6s %8s %12s\n' "${@:1:3}" "${@:5}"; fi
}

# The stored colours' own floor, where there is one to measure.
names=(floor kestrune stored)
stored_floor=$(dirname "$floor")/kestrune_floor_stored
stored_spans=$(dirname "$floor")/kestrune_stored_spans
if [ -z "$wine" ] && [ -x "$stored_floor" ] && [ -x "$stored_spans" ]; then names+=(sfloor); fi
[ -n "$wine" ] || names+=(covered)
peer=/usr/libexec/xscreensaver/kaleidescope
if [ -z "$wine" ] && [ -x "$peer" ]; then names+=(kaleidescope); fi

sum() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }
row size program "cpu %" "wineserver %" "X cpu %" "total %" fps "wakes/s" "preempted/s"
for size in "${sizes[@]}"; do
  start_xvfb "$size" || { echo "no virtual screen of $size" >&2; exit 1; }
  server=$xvfb_pid
  # What changes from frame to frame at this size, for the stored colours' floor.
  if [ -n "${names[3]:-}" ] && [ "${names[3]}" = sfloor ]; then "$stored_spans" "$work/stored" "${size%x*}" "${size#*x}" "$work/spans" 2>/dev/null; fi
  declare -A totals=() wakes=() preempted=()
  for round in 1 2; do
    for name in "${names[@]}"; do
      case $name in
        floor) line=$(measure floor "$floor") ;;
        kestrune) line=$(measure kestrune "$work/Kestrune.scr" /s) ;;
        stored) line=$(measure stored "$work/stored/Kestrune.scr" /s) ;;
        sfloor) line=$(measure sfloor "$stored_floor" "$work/spans") ;;
        covered) line=$(measure covered "$work/Kestrune.scr" /s) ;;
        kaleidescope) line=$(measure kaleidescope "$peer" -root -delay 40000) ;;
      esac
      read -r _ cpu wcpu xcpu fps wake preempt <<<"$line"
      total=$(awk -v a="$cpu" -v b="$wcpu" -v c="$xcpu" 'BEGIN { printf "%.1f", a + b + c }')
      row "$size" "$name" "$cpu" "$wcpu" "$xcpu" "$total" "$fps" "$wake" "$preempt"
      totals[$name]=$(sum "${totals[$name]:-0}" "$total")
      wakes[$name]=$(sum "${wakes[$name]:-0}" "$wake")
      preempted[$name]=$(sum "${preempted[$name]:-0}" "$preempt")
    done
  done
  awk -v s="${totals[kestrune]}" -v f="${totals[floor]}" -v z="$size" -v r="$ratio" \
    'BEGIN { printf "%-10s %s: %.2f\n", z, r, s / f }'
  awk -v s="${totals[stored]}" -v f="${totals[floor]}" -v z="$size" -v r="${ratio/kestrune/stored colours}" \
    'BEGIN { printf "%-10s %s: %.2f\n", z, r, s / f }'
  if [ -n "${totals[sfloor]:-}" ]; then
    awk -v s="${totals[stored]}" -v t="${totals[sfloor]}" -v f="${totals[floor]}" -v z="$size" \
      'BEGIN { printf "%-10s stored colours / their floor: %.2f (their floor / floor: %.2f)\n", z, s / t, t / f }'
  fi
  awk -v k="${wakes[kestrune]}" -v s="${wakes[stored]}" -v f="${wakes[floor]}" -v z="$size" \
    -v pk="${preempted[kestrune]}" -v ps="${preempted[stored]}" -v pf="${preempted[floor]}" \
    'BEGIN { printf "%-10s wake-ups / floor: kestrune %.2f, stored colours %.2f; preempted: kestrune %.1f, stored colours %.1f, floor %.1f a second\n", z, k / f, s / f, pk / 2, ps / 2, pf / 2 }'
  if [ -n "${totals[kaleidescope]:-}" ]; then
    awk -v s="${totals[kestrune]}" -v t="${totals[stored]}" -v k="${totals[kaleidescope]}" -v z="$size" \
      'BEGIN { printf "%-10s kestrune / kaleidescope: %.2f, stored colours / kaleidescope: %.2f\n", z, s / k, t / k }'
  fi
  if [ -n "${totals[covered]:-}" ]; then
    awk -v u="${totals[covered]}" -v s="${totals[kestrune]}" -v wu="${wakes[covered]}" -v z="$size" \
      'BEGIN { printf "%-10s unseen / seen (covered, saver + X server): %.3f; wake-ups a second unseen: %.1f\n", z, u / s, wu / 2 }'
  fi
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
done
