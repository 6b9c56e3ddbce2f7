# Sourced by the scripted tests: a virtual screen, polling, and what a
# screenshot shows.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/steps.sh"

# own_runtime_dir FOLDER: the programs' runtime folder (XDG_RUNTIME_DIR, where
# Qt would otherwise make /tmp/runtime-$USER) is FOLDER/run.
own_runtime_dir() {
    mkdir -p -m 700 "$1/run"
    export XDG_RUNTIME_DIR="$1/run"
}

# own_wine_prefix FOLDER: this run's Wine programs use a prefix of its own,
# fresh: FOLDER/wine-prefix, a copy of the template that scripts/wine-run.sh
# makes once (KESTRUNE_WINE_TEMPLATE), removed with the run's folder; Wine's
# sockets go in FOLDER/tmp.
own_wine_prefix() {
    : "${KESTRUNE_WINE_TEMPLATE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build-win/wine-prefix-template}"
    mkdir -p "$1/tmp"
    export KESTRUNE_WINE_TEMPLATE KESTRUNE_WINEPREFIX="$1/wine-prefix" TMPDIR="$1/tmp"
}

# end_wine: ends the test prefix's Wine server and its desktop process, which
# belong to this test's screen; the next test's programs start them again on
# their own screen.
end_wine() {
    local prefix=${KESTRUNE_WINEPREFIX:-$(dirname "${BASH_SOURCE[0]}")/../../build-win/wine-prefix}
    # No server running is no failure: the caller's cleanup goes on either way.
    if [ -d "$prefix" ]; then
        WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 </dev/null || true
    fi
}

# stop_started: ends the processes whose ids the test keeps in pids, the last
# started first (a program before its server), then removes its work folder.
stop_started() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        sleep 0.2
    done
    rm -rf "$work"
}

# make_user: as root, a system user and group of this run's own, its name in
# run_user; every process of it is one this run started. end_user removes it.
make_user() {
    run_user=kestrune-$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$run_user"
}

# end_user: ends what is left of the run's user's processes, each by its
# process id (a second's grace, then SIGKILL), and removes the user, its group
# and what it left in /tmp.
end_user() {
    [ -n "${run_user:-}" ] || return 0
    local uid signal left=()
    uid=$(id -u "$run_user") || return 0
    for signal in TERM KILL; do
        mapfile -t left < <(ps -e -o pid=,uid= | awk -v u="$uid" '$2 == u { print $1 }')
        [ ${#left[@]} -gt 0 ] || break
        kill "-$signal" "${left[@]}" 2>/dev/null || true
        wait_for 1 eval '! ps -o pid= -p "$(IFS=,; echo "${left[*]}")" >/dev/null' || true
    done
    # Qt's runtime folder where a host gave its saver none (MATE's screen saver).
    rm -rf "/tmp/runtime-$run_user"
    userdel "$run_user" 2>/dev/null || true
    getent group "$run_user" >/dev/null && groupdel "$run_user" 2>/dev/null
    run_user=
}

# woke_at_least PID N / woke_at_most PID N: the process's threads went to
# sleep at least (at most) N times in 3 s; the count is left in woke.
woke=none
woke_in_3s() {
    local before after
    before=$(awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }' /proc/"$1"/task/*/status) || return 1
    sleep 3
    after=$(awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }' /proc/"$1"/task/*/status) || return 1
    woke=$((after - before))
}
woke_at_least() { woke_in_3s "$1" && [ "$woke" -ge "$2" ]; }
woke_at_most() { woke_in_3s "$1" && [ "$woke" -le "$2" ]; }

# navy_and_silver_only PNG: the picture is the spiral in the stored colours
# navy and silver, nothing else, each on a thousand pixels or more.
navy_and_silver_only() {
    local h
    h=$(convert "$1" -format %c histogram:info:- 2>/dev/null) || return 1
    [ "$(printf '%s\n' "$h" | grep -c .)" = 2 ] &&
        printf '%s\n' "$h" | grep -Eq '^ *[0-9]{4,}: \( *0, *0, *128\)' &&
        printf '%s\n' "$h" | grep -Eq '^ *[0-9]{4,}: \( *192, *192, *192\)'
}
