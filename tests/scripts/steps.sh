# Sourced by the scripted tests: a failed step said, and polling.

# A command that fails outside a check ends the script, as set -e has it; this
# says which one, where, and in which function. Quiet where set -e is off, and
# in subshells (the script's own shell says what it stops on).
step_failed() {
    local rc=$?
    [[ $- == *e* ]] && [ "$BASHPID" = $$ ] || return 0
    echo "FAIL: $(basename "$0") line $1${2:+ (in $2)}: \"$3\" exited with $rc" >&2
}
set -E
trap 'step_failed "$LINENO" "${FUNCNAME[*]}" "$BASH_COMMAND"' ERR

# wait_for SECONDS COMMAND...: polls until the command succeeds, for that many
# seconds of the clock however long each try takes; one try at least.
wait_for() {
    local end=$((SECONDS + $1 + 1)); shift
    while :; do
        "$@" && return 0
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}
