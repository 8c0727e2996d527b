#!/usr/bin/env bash
# Why the sanitizer build sets intercept_tls_get_addr=0 (cmake/SanitizerDefaults.cpp), and that the
# leak check still works with it:
#   - with the interception (the runtime's own default), dtls makes LeakSanitizer's tracer crash at
#     exit: the fault is the runtime's (when this part fails, a fixed runtime is here and the
#     setting can go);
#   - with the build's defaults, the same exit is clean, and a real leak is still reported.
#   dtls.sh <dtls program> <dtls library>
set -u
program=$1 library=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() {  # <ASAN_OPTIONS> [leak]
    out=$(ASAN_OPTIONS=$1 "$program" "$library" "${@:2}" 2>&1)
    code=$?
}

run intercept_tls_get_addr=1
if [ "$code" -ne 0 ] && grep -q 'Tracer caught signal 11' <<<"$out"; then
    echo "ok: with the interception the tracer crashes: $(grep -m 1 Tracer <<<"$out")"
else
    fail "with the interception: exit $code, no tracer crash: $out"
fi
run ''
[ "$code" -eq 0 ] && echo "ok: with the build's defaults the exit is clean" || fail "with the build's defaults: exit $code: $out"
run '' leak
if [ "$code" -ne 0 ] && grep -q 'Direct leak of 100 byte' <<<"$out" && ! grep -q Tracer <<<"$out"; then
    echo "ok: with the build's defaults a real leak is still reported"
else
    fail "with the build's defaults, a real leak: exit $code: $out"
fi
[ "$failures" -eq 0 ] && echo PASS
exit $((failures > 0))
