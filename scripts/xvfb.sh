# Sourced by the scripts and tests that need a virtual screen.

# start_xvfb WIDTHxHEIGHT: a virtual X server on a free display (-displayfd
# picks one and tells its number); DISPLAY is set to it and its process id is
# in xvfb_pid.
start_xvfb() {
    local fd display
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 "$1x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    read -r -t 30 -u "$fd" display || return 1
    exec {fd}>&-
    export DISPLAY=":$display"
}
