#!/bin/sh
# Runs the native smoke test of the editor on a virtual display of its own and
# checks that it exits 0 with exactly its marker line on standard output.
editor="$1"
display_runner="$2"
out="$("$display_runner" "$editor" --native-smoke)"
status=$?
expected="ORVEX_ANTENNA_EDITOR_NATIVE_SMOKE_OK version=0.163.0 modes=Basic,Engineer"
if [ "$status" -ne 0 ]; then
    echo "native smoke exited with $status" >&2
    exit 1
fi
if [ "$out" != "$expected" ]; then
    echo "unexpected standard output: $out" >&2
    exit 1
fi
echo "$out"
