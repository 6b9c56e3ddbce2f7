#!/usr/bin/env bash
# Start-up and memory of the saver against a bare Qt window and the floor
# program, full screen on a virtual X server:
# - start-up: milliseconds from exec to the first picture (the middle pixel
#   turning the program's colour: silver for the saver in stored colours navy
#   and silver, and for the Qt window; white for the saver with the default
#   settings, whose first frame winds a white ribbon from the middle on black
#   and runs the ticker; black for the floor's first frame), the median of
#   ROUNDS rounds taken in turns;
# - memory: resident and proportional set size after 10 s, from smaps_rollup.
#
#   bench/startup.sh BENCH_DIR NAME=KESTRUNE_SCR [NAME=KESTRUNE_SCR ...]
#   ROUNDS=9 SIZES="1920x1080 3840x2160" bench/startup.sh ...
#
# Several builds of the saver (say old= and new=) take their turns with the others.
set -euo pipefail

bench=$(readlink -f "$1")
shift
rounds=${ROUNDS:-9}
read -r -a sizes <<<"${SIZES:-1920x1080 3840x2160}"
source "$(dirname "$0")/session.sh"
# No settings of the user's own: only what lies beside each copy counts.
export XDG_CONFIG_HOME="$work/config"

# Each saver a copy of its own beside the stored colours' settings.
names=(floor minimal-qt)
declare -A command colour
command[floor]="$bench/kestrune_floor"
colour[floor]=000000
command[minimal-qt]="$bench/kestrune_minimal_qt"
colour[minimal-qt]=c0c0c0
# Each saver twice: in stored colours, and with the default settings (no
# settings file) as a user first meets it.
for pair in "$@"; do
  name=${pair%%=*}
  mkdir "$work/$name" "$work/$name-defaults"
  cp "$(readlink -f "${pair#*=}")" "$work/$name/Kestrune.scr"
  cp "$(readlink -f "${pair#*=}")" "$work/$name-defaults/Kestrune.scr"
  # With its Qt module, where the build has one (the saver's path loads none).
  module=$(dirname "$(readlink -f "${pair#*=}")")/kestrune-qt.so
  if [ -f "$module" ]; then cp "$module" "$work/$name/"; cp "$module" "$work/$name-defaults/"; fi
  printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/$name/Kestrune.ini"
  names+=("$name" "$name-defaults")
  command[$name]="$work/$name/Kestrune.scr /s"
  colour[$name]=c0c0c0
  command[$name-defaults]="$work/$name-defaults/Kestrune.scr /s"
  colour[$name-defaults]=ffffff
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for size in "${sizes[@]}"; do
  start_xvfb "$size" || { echo "no virtual screen of $size" >&2; exit 1; }
  server=$xvfb_pid
  declare -A times=()
  for round in $(seq "$rounds"); do
    for name in "${names[@]}"; do
      # shellcheck disable=SC2086 # the command's arguments are meant to be split
      t=$("$bench/kestrune_first_frame" "${colour[$name]}" ${command[$name]} 2>/dev/null) || t=
      [ -n "$t" ] && times[$name]+="$t "
    done
  done
  printf '%-10s %-12s %10s %10s %10s\n' size program "start ms" "RSS MiB" "PSS MiB"
  declare -A start=() rss=() pss=()
  for name in "${names[@]}"; do
    start[$name]=$(tr ' ' '\n' <<<"${times[$name]}" | grep . | median)
    # shellcheck disable=SC2086
    ${command[$name]} >/dev/null 2>&1 &
    program=$!
    sleep 10
    read -r rss[$name] pss[$name] < <(awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { printf "%.1f %.1f\n", r / 1024, p / 1024 }' \
      "/proc/$program/smaps_rollup")
    kill "$program"
    wait "$program" 2>/dev/null || true
    program=
    printf '%-10s %-12s %10s %10s %10s\n' "$size" "$name" "${start[$name]}" "${rss[$name]}" "${pss[$name]}"
  done
  for name in "${names[@]:2}"; do
    awk -v n="$name" -v z="$size" -v s="${start[$name]}" -v q="${start[minimal-qt]}" -v f="${start[floor]}" \
        -v r="${rss[$name]}" -v rq="${rss[minimal-qt]}" \
      'BEGIN { printf "%-10s %s: start-up / minimal Qt %.2f, / floor %.2f; RSS / minimal Qt %.2f\n", z, n, s / q, s / f, r / rq }'
  done
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
done
