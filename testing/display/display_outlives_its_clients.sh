#!/bin/sh
# The virtual display of a test outlives each of its clients: a property one
# client leaves on the root window is still there for the next. A server that
# resets when its last client leaves would have dropped it, and a window
# connecting during that reset would find no server at all.
set -u
launcher="$1"
out="$("$launcher" sh -c 'xprop -root -f ORVEX_DISPLAY_KEPT 8s -set ORVEX_DISPLAY_KEPT kept &&
                          xprop -root ORVEX_DISPLAY_KEPT')"
status=$?
if [ "$status" -ne 0 ]; then
    echo "the clients failed with $status: $out" >&2
    exit 1
fi
case "$out" in
    *'"kept"'*) exit 0 ;;
esac
echo "the display forgot what its first client left: $out" >&2
exit 1
