# Sourced by the scripted tests: a virtual screen, polling, and what a
# screenshot shows.

# start_xvfb WIDTHxHEIGHT: a virtual X server on a free display; DISPLAY is
# set to it and its process id is in xvfb_pid.
start_xvfb() {
    local fd display
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "$1x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 30 -u "$fd" display || return 1
    exec {fd}>&-
    export DISPLAY=":$display"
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
