#!/usr/bin/env bash
# Kestrune on idle, as kestrune-idle starts it. Under headless sway, through
# its idle protocol: after the idle time, again after each return, one saver
# whatever the activity, asleep while it waits; the lock after the saver
# (swaylock), later or on the return, leaving the desktop once unlocked; and
# at a login of Debian's own sway configuration once the user has enabled it.
# Under GNOME's compositor (mutter, headless, its own session bus), through its
# idle monitor, and under KDE Plasma's (KWin), through its idle protocol; a
# second saver there ends at once. Compositors will not run as root: as root, the test runs them
# and the programs as a user made for the run, removed after it.
#   idle-test.sh KESTRUNE_SCR KESTRUNE_IDLE
set -euo pipefail
saver=$(realpath "$1")
idle=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
shots=${KESTRUNE_ARTIFACTS:-$(dirname "$saver")/e2e-artifacts}/Idle
source "$(dirname "$0")/wayland-session.sh"

# The programs side by side, as installed: kestrune-idle starts the saver
# beside it. The test's folder is the user's home.
mkdir -p "$work/bin" "$work/run"
cp "$saver" "$work/bin/Kestrune.scr"
# With the Qt module it loads for its dialog and reports.
cp "$(dirname "$saver")/kestrune-qt.so" "$work/bin/"
cp "$idle" "$work/bin/kestrune-idle"
printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/bin/Kestrune.ini"   # stored colours
chmod 755 "$work"
chmod 700 "$work/run"
[ -n "$user" ] && chown -R "$user" "$work/bin" "$work/run"
[ -n "$user" ] && chown "$user" "$work"

# start_sway CONFIG: a headless sway with two outputs; its sockets in
# wayland_display and swaysock.
start_sway() {
    swaysock=
    as_user_bg env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$1" >"$work/sway.log" 2>&1
    sway_pid=$!
    compositors+=($!)
    pids+=($!)
    session_up() {
        wayland_display=$(cd "$work/run" && ls wayland-[0-9] 2>/dev/null | head -1)
        swaysock=$(ls "$work"/run/sway-ipc.*."$sway_pid".sock 2>/dev/null | head -1)
        [ -n "$wayland_display" ] && [ -n "$swaysock" ] && as_user swaymsg -t get_version >/dev/null 2>&1
    }
    wait_for 30 session_up || fail "sway did not start"
}
stop_sway() {
    kill "$sway_pid"
    wait "$sway_pid" || true
    sway_pid=
    swaysock=
}

cat >"$work/sway.conf" <<'EOF'
xwayland disable
output HEADLESS-1 resolution 640x480 position 0 0
output HEADLESS-2 resolution 320x240 position 640 0
EOF
start_sway "$work/sway.conf"

end_savers() { local p; for p in $(saver_pids); do kill -TERM "$p" 2>/dev/null || true; done; }
shown() { [ "$(savers)" -ge 1 ]; }
gone() { [ "$(savers)" = 0 ]; }
shot() { as_user grim -o "$1" - >"$work/$2.png" 2>/dev/null; }
covered() { shot HEADLESS-1 "$1" && navy_and_silver_only "$work/$1.png"; }
# The watcher's children named COMMAND: their ids, one a line.
children() { ps -o pid=,comm= --ppid "$watcher" | awk -v c="$1" '$2 == c { print $1 }'; }
start_watcher() {
    as_user_bg "$work/bin/kestrune-idle" "$@" 2>>"$work/idle.log"
    watcher=$!
    pids+=("$watcher")
}
stop_watcher() {
    kill "$watcher"
    wait "$watcher" || true
    end_savers
    wait_for 30 gone || fail "a saver was left after the watcher ended"
}
# A clock of the compositor's own: swayidle's timeout fires after SECONDS idle.
start_clock() {
    rm -f "$work/run/clock.log"
    as_user_bg swayidle timeout "$1" "echo idle >>$work/run/clock.log"
    clock=$!
    pids+=("$clock")
}

# After the idle time the saver covers the outputs; a key ends it and the next
# idle time starts it again. While it waits, the watcher sleeps.
start_watcher --idle 1
wait_for 30 shown || fail "kestrune-idle did not start the saver"
wait_for 30 covered idle || fail "the saver that kestrune-idle started does not show the spiral"
as_user wtype -s 500 a
wait_for 30 gone || fail "a key did not end the saver that kestrune-idle started"
wait_for 30 shown || fail "kestrune-idle did not start the saver again after the idle time"
wait_for 60 woke_at_most "$watcher" 2 || fail "waiting, kestrune-idle woke $woke times in 3 s"

# Tab is activity that ends no saver: the idle time after it (swayidle's, a
# second later than the watcher's, tells when it has passed) starts no second.
first=$(children Kestrune.scr)
as_user wtype -s 500 -k Tab
start_clock 2
wait_for 30 test -s "$work/run/clock.log" || fail "swayidle's clock did not tell the idle time"
[ "$(children Kestrune.scr)" = "$first" ] || fail "after Tab the savers are $(children Kestrune.scr | xargs), not $first"
[ "$(savers)" = 1 ] || fail "after Tab there are $(savers) saver windows"
kill "$clock"
stop_watcher

# The lock: swaylock, unlocked by the user's password.
if [ -n "$user" ]; then
    password=Kestrune-$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')
    echo "$user:$password" | chpasswd
    locked() { [ -n "$(children swaylock)" ] && shot HEADLESS-1 locked &&
               [ "$(convert "$work/locked.png" -format %c histogram:info:- | grep -c .)" = 1 ] &&
               convert "$work/locked.png" -format %c histogram:info:- | grep -q '( *0, *51, *0)'; }
    # Typed again (Escape clears what the lock has) until the lock takes it:
    # it may take keys a while after it shows.
    typed_in() {
        as_user wtype -k Escape && as_user wtype -s 100 "$password" && as_user wtype -k Return &&
            wait_for 5 eval '[ -z "$(children swaylock)" ]'
    }
    unlock() {
        wait_for 60 typed_in || fail "the lock did not end with the password"
        # Unlocked, the desktop: the saver ended before the lock came.
        gone || fail "after unlocking, the saver is on the screen ($(savers) windows)"
    }
    # Two seconds after the saver: the saver ends, then the lock comes.
    start_watcher --idle 3 --lock-after 2 --lock swaylock -c 003300
    wait_for 30 shown || fail "kestrune-idle did not start the saver before the lock"
    wait_for 30 locked || fail "the lock did not come after the saver"
    gone || fail "the saver is still there under the lock"
    unlock
    stop_watcher
    # On the return, Tab too: the saver ends and the lock comes.
    start_watcher --idle 3 --lock swaylock -c 003300
    wait_for 30 covered lock-return || fail "kestrune-idle did not start the saver before the lock on return"
    [ -z "$(children swaylock)" ] || fail "the lock came before the return"
    as_user wtype -s 500 -k Tab
    wait_for 30 locked || fail "the lock did not come on the return"
    gone || fail "the saver is still there under the lock on return"
    unlock
    stop_watcher
fi

# A login of Debian's sway configuration, with the package's addition beside
# its own: enabled once, the watcher starts at the login; disabled, not.
as_user "$work/bin/kestrune-idle" --enable --idle 1 >"$work/enable.log" ||
    fail "kestrune-idle --enable: $(cat "$work/enable.log")"
grep -qx "Exec=$work/bin/kestrune-idle --idle 1" "$work/.config/autostart/kestrune-idle.desktop" ||
    fail "the autostart entry: $(cat "$work/.config/autostart/kestrune-idle.desktop")"
stop_sway
mkdir -p "$work/config.d"
cp /etc/sway/config.d/* "$work/config.d/"
sed "s#@IDLE@#$work/bin/kestrune-idle#" "$here/../../packaging/kestrune-idle-sway.conf.in" >"$work/config.d/60-kestrune-idle.conf"
sed "s#^include /etc/sway/config.d/\*#include $work/config.d/*#" /etc/sway/config >"$work/debian-sway.conf"
grep -q "^include $work/config.d/" "$work/debian-sway.conf" || fail "Debian's sway configuration includes no config.d"
start_sway "$work/debian-sway.conf"
wait_for 30 shown || fail "at the login, kestrune-idle did not start the saver"
end_savers
stop_sway
# The watcher holds its display's name while it runs.
watching() { local f; for f in "$work"/run/kestrune-idle-*.lock; do [ -e "$f" ] && ! flock -n "$f" true && return 0; done; return 1; }
wait_for 30 eval '! watching' || fail "kestrune-idle did not end with the session"
as_user "$work/bin/kestrune-idle" --disable >/dev/null || fail "kestrune-idle --disable"
[ ! -e "$work/.config/autostart/kestrune-idle.desktop" ] || fail "--disable left the autostart entry"
rc=0
as_user timeout 10 "$work/bin/kestrune-idle" --autostart || rc=$?
[ "$rc" = 0 ] || fail "disabled, kestrune-idle --autostart exited with $rc"

# GNOME: mutter, headless, on a session bus of the test's own, offers no idle
# protocol but its idle monitor; the return is told it as GNOME's own tests do.
as_user_bg dbus-daemon --session --nofork --address="unix:path=$work/run/bus" >"$work/dbus.log" 2>&1
pids+=($!)
wait_for 30 test -S "$work/run/bus" || fail "no session bus"
bus=DBUS_SESSION_BUS_ADDRESS=unix:path=$work/run/bus
as_user_bg env "$bus" MUTTER_DEBUG_RESET_IDLETIME=1 mutter --headless --wayland --no-x11 \
    --virtual-monitor 640x480 --wayland-display=wayland-mutter >"$work/mutter.log" 2>&1
mutter_pid=$!
compositors+=($!)
pids+=($!)
monitor() { as_user env "$bus" gdbus call --session --dest org.gnome.Mutter.IdleMonitor \
                --object-path /org/gnome/Mutter/IdleMonitor/Core --method "org.gnome.Mutter.IdleMonitor.$1"; }
wait_for 60 eval 'monitor GetIdletime >/dev/null 2>&1' || fail "mutter's idle monitor is not on the bus"
as_user_bg env "$bus" WAYLAND_DISPLAY=wayland-mutter "$work/bin/kestrune-idle" --idle 1 2>>"$work/idle.log"
watcher=$!
pids+=("$watcher")
saver_up() { saver_pid=$(children Kestrune.scr) && [ -n "$saver_pid" ] &&
             ls -l "/proc/$saver_pid/fd" 2>/dev/null | grep -q socket; }
wait_for 30 saver_up || fail "under mutter, kestrune-idle did not start the saver"
first=$saver_pid
second_start_ends() {
    local rc=0
    as_user env WAYLAND_DISPLAY="$1" timeout 30 "$work/bin/Kestrune.scr" /s 2>>"$work/saver.log" || rc=$?
    [ "$rc" = 0 ] || fail "under $2, a second saver exited with $rc"
    kill -0 "$saver_pid" || fail "under $2, the first saver ended with the second"
}
second_start_ends wayland-mutter mutter
kill -TERM "$saver_pid"
wait_for 30 eval '[ -z "$(children Kestrune.scr)" ]' || fail "under mutter, the saver did not end"
monitor ResetIdletime >/dev/null || fail "mutter did not take the return"
wait_for 30 saver_up || fail "under mutter, kestrune-idle did not start the saver after the next idle time"
[ "$saver_pid" != "$first" ] || fail "under mutter, the same saver"
kill -TERM "$saver_pid"
wait_for 30 eval '[ -z "$(children Kestrune.scr)" ]' || fail "under mutter, the second saver did not end"
kill "$mutter_pid"
wait_for 30 eval '! kill -0 "$watcher" 2>/dev/null' || fail "kestrune-idle did not end with mutter"
mutter_pid=

# KDE Plasma's compositor, KWin, virtual, through its idle protocol (a copy
# of it without the file capability that a sandbox may refuse to run). Input
# cannot be made there: the saver ends by the session's signal.
cp /usr/bin/kwin_wayland "$work/bin/kwin_wayland"
as_user_bg env "$bus" "$work/bin/kwin_wayland" --virtual --no-lockscreen --socket wayland-kwin \
    --width 640 --height 480 >"$work/kwin.log" 2>&1
kwin_pid=$!
compositors+=($!)
pids+=($!)
wait_for 60 test -S "$work/run/wayland-kwin" || fail "KWin did not start"
as_user_bg env "$bus" WAYLAND_DISPLAY=wayland-kwin "$work/bin/kestrune-idle" --idle 1 2>>"$work/idle.log"
watcher=$!
pids+=("$watcher")
wait_for 30 saver_up || fail "under KWin, kestrune-idle did not start the saver"
second_start_ends wayland-kwin KWin
kill -TERM "$saver_pid"
wait_for 30 eval '[ -z "$(children Kestrune.scr)" ]' || fail "under KWin, the saver did not end"
kill "$kwin_pid"
wait_for 30 eval '! kill -0 "$watcher" 2>/dev/null' || fail "kestrune-idle did not end with KWin"
kwin_pid=

# Where no compositor tells the idle time: one line, and the status that a
# unit does not restart on.
rc=0
out=$(as_user env WAYLAND_DISPLAY=wayland-9 DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/none" \
    "$work/bin/kestrune-idle" 2>&1) || rc=$?
[ "$rc" = 2 ] || fail "without an idle notice kestrune-idle exited with $rc: $out"
[ "$(printf '%s\n' "$out" | grep -c .)" = 1 ] || fail "without an idle notice it said: $out"
echo "Idle OK"
