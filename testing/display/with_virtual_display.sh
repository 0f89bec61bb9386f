#!/usr/bin/env bash
# with_virtual_display.sh COMMAND [ARGS...]
# Runs COMMAND on a virtual display of its own and stops the display after it,
# exiting with COMMAND's status. Xvfb chooses a free display number itself and
# reports it through -displayfd, so tests running side by side never race for
# a number. An X server resets itself when its last client leaves, and a
# window that connects during the reset finds no server: -noreset keeps it
# whole between the windows a test opens one after another.
set -euo pipefail

if [ "$#" -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/orvex-display.XXXXXX")"
xvfb_pid=""
stop_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_display EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

# Xvfb writes the number once it accepts clients; end of file means it died.
display=""
if ! read -r -t 120 display <"$work/display" || [ -z "$display" ]; then
    echo "with_virtual_display: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

# The display has no session bus: toolkit settings stay in memory.
status=0
DISPLAY=":$display" GSETTINGS_BACKEND=memory "$@" || status=$?
exit "$status"
