#!/usr/bin/env bash
# What sending a frame's changed tiles costs the X server and the program: the
# stored colours' changes of a turn (kestrune_stored_spans) replayed by
# kestrune_floor_stored as fast as the server takes them, the tiles put from
# shared memory one by one ("put") against copied from a pixmap the server made
# on the same memory ("copy"), in turns, three rounds each. Milliseconds of CPU
# a frame, program and X server.
#
#   bench/tiles.sh BENCH_DIR [FRAMES] [WxH ...]
set -euo pipefail

bench=$(readlink -f "$1")
frames=${2:-1500}
shift $(( $# >= 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
source "$(dirname "$0")/session.sh"
mkdir "$work/stored"
printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/stored/Kestrune.ini"

printf '%-10s %-5s %12s %12s %12s\n' size way "program ms" "X ms" "total ms"
for size in "${sizes[@]}"; do
  start_xvfb "$size" || { echo "no virtual screen of $size" >&2; exit 1; }
  server=$xvfb_pid
  "$bench/kestrune_stored_spans" "$work/stored" "${size%x*}" "${size#*x}" "$work/spans" 2>/dev/null
  declare -A program_ms=() server_ms=()
  for round in 1 2 3; do
    for way in put copy; do
      flag=()
      [ "$way" = copy ] && flag=(--copy)
      s0=$(ticks "$server")
      # The program's own user and system seconds, from bash's time.
      p=$( { TIMEFORMAT='%3U %3S'; time "$bench/kestrune_floor_stored" "$work/spans" --frames "$frames" "${flag[@]}" >/dev/null; } 2>&1 | awk '{ print $1 + $2 }')
      s1=$(ticks "$server")
      program_ms[$way]+="$(awk -v t="$p" -v n="$frames" 'BEGIN { print 1000 * t / n }') "
      server_ms[$way]+="$(awk -v t="$(( s1 - s0 ))" -v hz="$hz" -v n="$frames" 'BEGIN { print 1000 * t / hz / n }') "
    done
  done
  for way in put copy; do
    awk -v z="$size" -v w="$way" -v p="${program_ms[$way]}" -v s="${server_ms[$way]}" 'BEGIN {
      n = split(p, a, " "); split(s, b, " ")
      for (i = 1; i <= n; ++i) { pp = pp sprintf("%s%.3f", i > 1 ? "/" : "", a[i]); ss = ss sprintf("%s%.3f", i > 1 ? "/" : "", b[i]); tp += a[i]; ts += b[i] }
      printf "%-10s %-5s %12s %12s %12.3f\n", z, w, pp, ss, (tp + ts) / n }'
  done
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
done
