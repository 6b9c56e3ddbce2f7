#!/usr/bin/env bash
# Kestrune from its Debian package under the real hosts, each on a virtual
# screen, run as an unprivileged user made for the run, with a home of its
# own: XScreenSaver's daemon finds it by name, XSecureLock runs saver_kestrune,
# MATE's screen saver runs its theme. The package is laid over /usr by
# scripts/with-package.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KESTRUNE_WORK:-}" ]; then
    exec bash "$here/../../scripts/with-package.sh" "$1" bash "$0" "$1"
fi
source "$here/screen-checks.sh"
build=$(realpath "$1")
work=$KESTRUNE_WORK
pids=()
cleanup() {
    set +e
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    end_user
}
trap cleanup EXIT
shots=${KESTRUNE_ARTIFACTS:-$build/e2e-artifacts}/Hosts
fail() {
    echo "FAIL: $*" >&2
    mkdir -p "$shots" && cp "$work"/*.png "$work"/*.log "$shots"/ 2>/dev/null || true
    exit 1
}

start_xvfb 640x480 || fail "no virtual screen"
pids+=("$xvfb_pid")
make_user || fail "no user of the run's own"
uid=$(id -u "$run_user")

# The user's home: the settings file of an installed saver lives in it.
home="$work/home"
mkdir -p "$home/.config/kestrune" "$home/run"
printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$home/.config/kestrune/Kestrune.ini"
chown -R "$run_user:$run_user" "$home"
chmod 700 "$home/run"
as_user() {
    setpriv --reuid="$run_user" --regid="$run_user" --clear-groups \
        env -i HOME="$home" XDG_RUNTIME_DIR="$home/run" DISPLAY="$DISPLAY" PATH=/usr/local/bin:/usr/bin:/bin "$@"
}
# In the background, as the very process whose pid $! gives.
as_user_bg() { ( exec setpriv --reuid="$run_user" --regid="$run_user" --clear-groups \
    env -i HOME="$home" XDG_RUNTIME_DIR="$home/run" DISPLAY="$DISPLAY" PATH=/usr/local/bin:/usr/bin:/bin "$@" ) & }

# A Kestrune.scr of the run's user that has not ended; an exited one its parent
# has yet to reap does not count, nor do other runs' savers.
running() { ps -e -o stat=,uid=,comm= | awk -v u="$uid" '$2 == u && $3 == "Kestrune.scr" && $1 !~ /^Z/ { found = 1 } END { exit !found }'; }
stopped() { ! running; }
# The stored colours fill the screen: navy and silver only, both in quantity.
spiral_shown() { import -window root "$work/$1.png" 2>/dev/null && navy_and_silver_only "$work/$1.png"; }

# XScreenSaver: the daemon finds Kestrune.scr by name in its own folder.
printf 'mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\ndpmsEnabled: False\ntimeout: 0:30:00\nprograms: Kestrune.scr -root \\n\n' >"$home/.xscreensaver"
chown "$run_user:$run_user" "$home/.xscreensaver"
as_user_bg xscreensaver --no-splash >"$work/xscreensaver.log" 2>&1
pids+=($!)
wait_for 60 as_user xscreensaver-command -activate >/dev/null 2>&1 || fail "XScreenSaver does not answer"
wait_for 60 running || fail "XScreenSaver did not start Kestrune.scr"
wait_for 30 spiral_shown xscreensaver || fail "no spiral under XScreenSaver"
as_user xscreensaver-command -deactivate >/dev/null 2>&1 || true
wait_for 10 stopped || fail "Kestrune.scr outlived XScreenSaver's deactivation"
as_user xscreensaver-command -exit >/dev/null 2>&1 || true
echo "XScreenSaver: found by name, shown, stopped"

# XSecureLock: saver_kestrune in its helper folder, ended with XSecureLock.
as_user_bg env XSECURELOCK_SAVER=saver_kestrune XSECURELOCK_NO_COMPOSITE=1 xsecurelock >"$work/xsecurelock.log" 2>&1
locker=$!
pids+=($locker)
wait_for 60 running || fail "XSecureLock did not start Kestrune.scr"
wait_for 30 spiral_shown xsecurelock || fail "no spiral under XSecureLock"
kill -TERM $locker
wait_for 10 stopped || fail "Kestrune.scr outlived XSecureLock"
# XSecureLock logs every _NET_WM_STATE message sent to the root: Qt sends two
# for each window it makes on the display, and Kestrune.scr makes its window
# in the host's itself.
states=$(grep -c _NET_WM_STATE "$work/xsecurelock.log" || true)
[ "$states" -eq 0 ] || fail "XSecureLock logged $states _NET_WM_STATE messages"
echo "XSecureLock: shown, ended with it"

# MATE's screen saver, with Kestrune's theme chosen, in a session bus of its own.
if command -v mate-screensaver >/dev/null; then
    { declare -f navy_and_silver_only; cat <<'MATE'; } >"$home/mate-session.sh"
gsettings set org.mate.screensaver mode single &&
gsettings set org.mate.screensaver themes "['screensavers-kestrune']" &&
gsettings set org.mate.screensaver lock-enabled false || exit 3
mate-screensaver --no-daemon &
daemon=$!
for _ in $(seq 100); do mate-screensaver-command --activate >/dev/null 2>&1 && break; sleep 0.2; done
alive() { ps -e -o stat=,uid=,comm= | awk -v u="$(id -u)" '$2 == u && $3 == "Kestrune.scr" && $1 !~ /^Z/ { f = 1 } END { exit !f }'; }
for _ in $(seq 300); do alive && break; sleep 0.1; done
alive || exit 4
# The stored colours only, both in quantity, as for the other hosts.
shown=
for n in $(seq 30); do
    import -window root "$HOME/mate.png" 2>/dev/null && navy_and_silver_only "$HOME/mate.png" && { shown=1; break; }
    sleep 0.5
done
[ -n "$shown" ] || exit 6
mate-screensaver-command --deactivate >/dev/null 2>&1
for _ in $(seq 100); do alive || break; sleep 0.1; done
kill $daemon
! alive || exit 5
MATE
    chown "$run_user:$run_user" "$home/mate-session.sh"
    code=0
    as_user dbus-run-session -- bash "$home/mate-session.sh" >"$work/mate.log" 2>&1 || code=$?
    cp "$home/mate.png" "$work/" 2>/dev/null || true
    [ $code = 0 ] || fail "MATE's screen saver (3: settings, 4: not started, 5: not stopped, 6: no spiral; got $code)"
    echo "MATE: shown, stopped"
fi
if [ "${KESTRUNE_KEEP_SCREENSHOTS:-}" = 1 ]; then mkdir -p "$shots" && cp "$work"/*.png "$shots"/; fi
echo "hosts OK"
