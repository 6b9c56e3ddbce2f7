#!/usr/bin/env bash
# Runs a command on a virtual X server of its own and ends the server after it;
# Wine programs run in a fresh prefix of its own.
# The screen's work area leaves out 40 pixels at the bottom, as a taskbar does.
#   tests/scripts/on-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
source "$(dirname "$0")/screen-checks.sh"
work=$(mktemp -d)
own_wine_prefix "$work"
start_xvfb 800x600 || { echo "no virtual screen" >&2; exit 1; }
trap 'end_wine; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 800, 560"
"$@"
