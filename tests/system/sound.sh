#!/usr/bin/env bash
# Runs PlayCue against libcanberra's ALSA back end with a private ALSA configuration.
#   sound.sh capture PLAYCUE: the default device writes what it is given to a raw file (over a
#                             null device), and PlayCue looks for each cue's samples in it.
#   sound.sh silent PLAYCUE:  no device at all, through ALSA and through PulseAudio with no server.
set -eu
mode=$1 playcue=$2
root=${VESPERON_TEST_ROOT:?run through isolated.sh}
capture="$root/captured.raw"

# Never start a sound server from a test.
printf 'autospawn = no\n' > "$root/pulse-client.conf"
export PULSE_CLIENTCONFIG="$root/pulse-client.conf" PULSE_SERVER="unix:$root/no-pulse-server"

case $mode in
capture)
    cat > "$root/asound.conf" <<CONF
pcm.!default {
    type file
    slave.pcm "discard"
    file "$capture"
    format "raw"
}
pcm.discard {
    type null
}
CONF
    ALSA_CONFIG_PATH="$root/asound.conf" CANBERRA_DRIVER=alsa "$playcue" capture "$capture"
    ;;
silent)
    printf '# no devices\n' > "$root/asound.conf"
    echo "-- ALSA without a device"
    ALSA_CONFIG_PATH="$root/asound.conf" CANBERRA_DRIVER=alsa "$playcue" silent 2>"$root/alsa.err"
    echo "-- PulseAudio without a server"
    CANBERRA_DRIVER=pulse "$playcue" silent
    echo "-- libcanberra's own choice"
    ALSA_CONFIG_PATH="$root/asound.conf" "$playcue" silent 2>>"$root/alsa.err"
    ;;
*)
    echo "usage: sound.sh capture|silent PLAYCUE" >&2
    exit 2
    ;;
esac
