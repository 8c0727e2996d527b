#!/usr/bin/env bash
# Runs one test in a fresh temporary home. The real home, session bus and system bus are out of reach:
# a test that needs a bus starts its own and points the variables at it.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/vesperon-test.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/runtime" "$root/etc-xdg" "$root/tmp"
chmod 0700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache"
export XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime" XDG_CONFIG_DIRS="$root/etc-xdg"
export TMPDIR="$root/tmp"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$root/no-system-bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-session-bus"
unset XDG_SESSION_ID
export VESPERON_TEST_ROOT="$root"
"$@"
