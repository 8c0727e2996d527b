#!/usr/bin/env bash
# The end of a session (SIGTERM) or a closed terminal (SIGHUP) ends the program normally: exit code 0 and no
# temporary files left behind.
set -u
program=$1
fail() { echo "FAIL: $*"; exit 1; }

for signal in TERM HUP INT; do
    before=$(ls -A "$TMPDIR" | wc -l)
    QT_QPA_PLATFORM=offscreen "$program" >/dev/null 2>&1 &
    pid=$!
    # Wait (bounded) until its private folder exists: the program is up.
    for _ in $(seq 100); do
        [ "$(ls -A "$TMPDIR" | wc -l)" -gt "$before" ] && break
        sleep 0.1
    done
    [ "$(ls -A "$TMPDIR" | wc -l)" -gt "$before" ] || { kill -KILL "$pid"; fail "no temporary folder appeared"; }
    kill -"$signal" "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        fail "SIG$signal did not end the program"
    fi
    wait "$pid"
    code=$?
    [ "$code" -eq 0 ] || fail "SIG$signal: exit code $code"
    [ "$(ls -A "$TMPDIR" | wc -l)" -eq "$before" ] || fail "SIG$signal left files: $(ls -A "$TMPDIR")"
    echo "SIG$signal: exit 0, temporary files removed"
done
echo "1 passed, 0 failed"
