#!/usr/bin/env bash
# What the saver costs while nobody sees it, against while it is seen, in the
# modes where a window of another program can hide it, on a virtual X server:
# the preview inside a host's window (the host seen, covered by another
# window, unmapped) and the settings dialog with its running preview (seen,
# covered, unmapped). Per cent of one core for the saver and the X server, and
# the saver's wake-ups a second; two rounds, the states in turns.
#
# With --wine, the Windows program under Wine, held in each state by the
# test's preview host (kestrune_preview_host.exe): the preview in the host's
# window, the host shown or hidden, and the settings dialog, shown or
# minimised, with Wine's server's share beside the saver's. (Under Wine, other
# X programs' windows do not clip a Wine window: covering hides nothing there.)
#
#   bench/unseen.sh KESTRUNE_SCR [SECONDS] [WxH]
#   bench/unseen.sh --wine KESTRUNE_SCR PREVIEW_HOST_EXE [SECONDS] [WxH]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine=
if [ "${1:-}" = --wine ]; then
  wine=$(readlink -f "$3")
  set -- "$2" "${@:4}"
fi
scr=$(readlink -f "$1")
seconds=${2:-20}
size=${3:-1920x1080}
source "$(dirname "$0")/session.sh"
cp "$scr" "$work/Kestrune.scr"
window_of() { for _ in $(seq 100); do xdotool search --name "$1" 2>/dev/null | head -1 && return 0; sleep 0.1; done; return 1; }

start_xvfb "$size" || { echo "no virtual screen" >&2; exit 1; }
server=$xvfb_pid

# state MODE STATE: starts the mode, puts it in the state, measures, ends it.
state() {
  local mode=$1 state=$2 host= cover= target t0 s0 c0 t1 s1 c1
  if [ "$mode" = preview ]; then
    xmessage -geometry 400x300+100+100 -title kestrune-host host >/dev/null 2>&1 &
    host=$!
    target=$(window_of '^kestrune-host$')
    "$work/Kestrune.scr" /p "$target" 2>/dev/null &
  else
    "$work/Kestrune.scr" 2>/dev/null &
    program=$!
    target=$(window_of '^About ')
  fi
  [ "$mode" = dialog ] || program=$!
  sleep 3
  case $state in
    covered) xmessage -geometry "${size}+0+0" covered >/dev/null 2>&1 & cover=$!; sleep 1 ;;
    unmapped) xdotool windowunmap "$target"; sleep 1 ;;
  esac
  t0=$(ticks "$program"); s0=$(ticks "$server"); c0=$(switches "$program")
  sleep "$seconds"
  t1=$(ticks "$program"); s1=$(ticks "$server"); c1=$(switches "$program")
  kill "$program" $cover $host 2>/dev/null
  wait "$program" $cover $host 2>/dev/null || true
  program=
  awk -v n="$mode $state" -v t=$((t1 - t0)) -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v hz="$hz" -v d="$seconds" \
    'BEGIN { printf "%-18s saver %5.2f %%  X server %5.2f %%  wake-ups %5.1f/s\n", n, 100 * t / hz / d, 100 * s / hz / d, c / d }'
}

# wine_state STATE: the Windows program held in the state by the preview host.
wine_state() {
  local state=$1 host pid t0 w0 s0 c0 t1 w1 s1 c1
  "$here/../scripts/wine-run.sh" "$wine" "$work/Kestrune.scr" "$state" $((seconds + 6)) >"$work/host.log" 2>&1 &
  host=$!
  for _ in $(seq 600); do grep -q ready "$work/host.log" && break; sleep 0.1; done
  grep -q ready "$work/host.log" || { echo "the preview host did not get ready" >&2; cat "$work/host.log" >&2; exit 1; }
  sleep 3
  pid=$(pgrep -n -f 'Kestrune\.scr"?( /p [0-9]+)?$')
  t0=$(ticks "$pid"); w0=$(ticks "$(wine_server)"); s0=$(ticks "$server"); c0=$(switches "$pid")
  sleep "$seconds"
  t1=$(ticks "$pid"); w1=$(ticks "$(wine_server)"); s1=$(ticks "$server"); c1=$(switches "$pid")
  wait "$host" || true
  awk -v n="$state" -v t=$((t1 - t0)) -v w=$((w1 - w0)) -v s=$((s1 - s0)) -v c=$((c1 - c0)) -v hz="$hz" -v d="$seconds" \
    'BEGIN { printf "%-18s saver %5.2f %%  wineserver %5.2f %%  X server %5.2f %%  wake-ups %5.1f/s\n", n, 100 * t / hz / d, 100 * w / hz / d, 100 * s / hz / d, c / d }'
}

echo "$size, $seconds s each, % of one core"
if [ -n "$wine" ]; then
  export KESTRUNE_WINEPREFIX=${KESTRUNE_WINEPREFIX:-$here/../build-win/wine-prefix}
  for round in 1 2; do
    for s in seen hidden dialog minimized; do wine_state "$s"; done
  done
  exit 0
fi
for round in 1 2; do
  for mode in preview dialog; do
    for s in seen covered unmapped; do state "$mode" "$s"; done
  done
done
