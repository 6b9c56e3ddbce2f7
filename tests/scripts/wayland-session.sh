# Sourced by the Wayland tests, after they set work (their folder, with run/
# for the compositors' sockets), shots (where a failure leaves its pictures and
# logs) and pids: compositors will not run as root, so as root the programs run
# as a user made for the run, removed after it. A test keeps each compositor's
# id in compositors, which end first (their clients end with them).
source "$(dirname "${BASH_SOURCE[0]}")/screen-checks.sh"
user=
compositors=()
cleanup() {
    local status=$? pid
    set +e
    for pid in "${compositors[@]}"; do kill "$pid" 2>/dev/null; done
    stop_started
    end_user
    exit "$status"
}
trap cleanup EXIT
if [ "$(id -u)" = 0 ]; then
    make_user || { echo "FAIL: no user of the run's own" >&2; exit 1; }
    user=$run_user
fi
fail() {
    echo "FAIL: $*" >&2
    mkdir -p "$shots"
    cp "$work"/*.png "$work"/*.log "$work"/run/*.log "$shots"/ 2>/dev/null || true
    exit 1
}

# as_user COMMAND...: runs COMMAND in the test's session, without X, with the
# test's folder as its home and none of the caller's buses or settings.
# as_user_bg COMMAND...: the same in the background, as the very process whose
# id $! then gives (no shell between), so that it can be ended by that id.
user_command() {
    command=(env -u DISPLAY -u QT_QPA_PLATFORM -u XAUTHORITY -u WAYLAND_DISPLAY -u SWAYSOCK
             -u DBUS_SESSION_BUS_ADDRESS -u XDG_CONFIG_HOME XDG_RUNTIME_DIR="$work/run" HOME="$work")
    # Once sway is up: its sockets (sway takes a set SWAYSOCK as its own).
    [ -n "${swaysock:-}" ] && command+=(WAYLAND_DISPLAY="$wayland_display" SWAYSOCK="$swaysock")
    [ -z "$user" ] || command=(setpriv --reuid="$user" --regid="$user" --clear-groups -- "${command[@]}")
    command+=("$@")
}
as_user() { user_command "$@"; "${command[@]}"; }
as_user_bg() { user_command "$@"; "${command[@]}" & }

# The savers of this run's program ($work/bin/Kestrune.scr) now running
# (their surfaces are on the overlay layer, which no window list shows):
# their ids, how many.
saver_pids() {
    local p
    for p in /proc/[0-9]*; do
        if [ "$(readlink "$p/exe" 2>/dev/null)" = "$work/bin/Kestrune.scr" ]; then echo "${p#/proc/}"; fi
    done
}
savers() { saver_pids | grep -c . || true; }
