# Sourced by the scripted tests: a virtual screen, polling, and what a
# screenshot shows.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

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

# wait_for SECONDS COMMAND...: polls until the command succeeds.
wait_for() {
    local tries=$(( $1 * 10 )); shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# navy_and_silver_only PNG: the picture is the spiral in the stored colours
# navy and silver, nothing else, each on a thousand pixels or more.
navy_and_silver_only() {
    local h
    h=$(convert "$1" -format %c histogram:info:- 2>/dev/null) || return 1
    [ "$(printf '%s\n' "$h" | grep -c .)" = 2 ] &&
        printf '%s\n' "$h" | grep -Eq '^ *[0-9]{4,}: \( *0, *0, *128\)' &&
        printf '%s\n' "$h" | grep -Eq '^ *[0-9]{4,}: \( *192, *192, *192\)'
}
