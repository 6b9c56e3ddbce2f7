# Sourced by the live measurements: a work folder, and the program and the
# virtual X server being measured, all gone when the script ends; what a
# process has cost so far.
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"
work=$(mktemp -d)
server=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

hz=$(getconf CLK_TCK)
# CPU time in clock ticks, user and system.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Every time one of its threads went to sleep, and every time one was put aside.
switches() { cat "/proc/$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'; }
preemptions() { cat "/proc/$1"/task/*/status 2>/dev/null | awk '/nonvoluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'; }
# Wine's server for the prefix KESTRUNE_WINEPREFIX: this user's wineserver
# working in the folder Wine names after the prefix's device and inode.
wine_server() {
  local dir p
  dir=$(printf 'server-%x-%x' "0x$(stat -c %D "$KESTRUNE_WINEPREFIX")" "$(stat -c %i "$KESTRUNE_WINEPREFIX")")
  for p in $(pgrep -u "$(id -u)" wineserver); do
    [ "$(basename "$(readlink "/proc/$p/cwd")")" = "$dir" ] && { echo "$p"; return 0; }
  done
  return 1
}
