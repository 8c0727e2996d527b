#!/usr/bin/env bash
# Sets up a fresh Debian bookworm (or Ubuntu) machine for Vesperon and builds it.
#   scripts/setup.sh run    install what the program needs, build it (Release) and start it
#   scripts/setup.sh test   install what the build and the tests need, build (sanitizers) and run every test
# Safe to run again: apt skips what is there and the build is incremental.
set -euo pipefail

mode=${1:-}
case "$mode" in
run | test) ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

top=$(cd "$(dirname "$0")/.." && pwd)
say() { printf '\n==> %s\n' "$*"; }

# What building and running the program needs (qt6-wayland: Wayland sessions run it natively; the X11 screen
# saver and Wayland client headers: the idle sources load those libraries when an idle rule is set; gettext and
# python3: the catalogues, their checks and the pseudo-language are made while building; fonts-noto-cjk: the
# Chinese, Japanese and Korean translations' glyphs, drawn and measured by the window tests).
run_packages=(
    build-essential cmake ninja-build pkg-config gettext python3
    qt6-base-dev qt6-qpa-plugins libgl-dev libxcb1-dev qt6-wayland
    libxcb-screensaver0-dev libwayland-dev
    libjpeg-dev libcanberra-dev libcanberra-pulse
    fonts-dejavu-core fonts-liberation2 fonts-noto-cjk
)
# What the tests need on top: GoogleTest, a headless X server with a tray host and a driver (twm will not start
# without the X bitmap fonts; xwd takes a window's pixels cheaply enough to poll), a private D-Bus with a mock
# logind, the Desktop Entry validator, sound tools, and the Debian packaging tools (with binutils: cpack strips, the
# package test reads the program with readelf; lintian checks the package as Debian does); then the real tray hosts
# of tests/system/lib/hosts.sh (xfce4-panel with xfwm4 and xfconfd, lxqt-panel with openbox, headless sway with
# waybar, Xwayland and grim, Qt's Wayland plugin) and what that harness uses itself (D-Bus from Python, pgrep,
# setpriv, which also runs a case as an unprivileged user); groff and man to check the manual page, bash-completion
# to load the completion as an installed one; the accessibility bus and registry (at-spi2-core) and Python's AT-SPI
# client to read the windows as a screen reader does; a PulseAudio server whose null sink plays cues in real time
# while the program is ended; KDE Plasma (kwin, kded5 with its StatusNotifierWatcher, kactivitymanagerd, plasmashell)
# and GNOME Shell with the AppIndicator extension and gjs for its notification service, as tray hosts of
# tests/system/lib/shells.sh (librsvg2-common: GNOME Shell draws its panel and overview icons from SVG through it, a
# recommendation only); locales-all, so that the tests can run the program under German, Russian, Japanese ...
# locales.
test_packages=(
    googletest libgtest-dev libgmock-dev
    xvfb xauth xdotool x11-utils x11-apps imagemagick trayer twm
    xfonts-base xfonts-75dpi
    dbus python3-dbusmock python3-dbus python3-gi libglib2.0-bin
    desktop-file-utils sox dpkg-dev lintian file locales locales-all binutils
    xfce4-panel xfwm4 xfconf lxqt-panel openbox
    sway waybar xwayland grim qt6-wayland wtype
    procps util-linux passwd
    groff-base man-db bash-completion
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    pulseaudio pulseaudio-utils
    plasma-workspace plasma-desktop plasma-desktop-data kded5 kactivitymanagerd kwin-x11 kwin-wayland
    kwayland-integration qtwayland5 gnome-shell gnome-shell-extension-appindicator gjs librsvg2-common
)

packages=("${run_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    say "Installing ${#missing[@]} packages: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    say "All ${#packages[@]} packages are installed"
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$mode" = run ]; then
    build="$top/build-release"
    say "Configuring a Release build in $build"
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESPERON_BUILD_TESTS=OFF
    say "Building"
    cmake --build "$build" -j "$jobs"
    say "Starting Vesperon (it goes to the tray after its splash)"
    exec "$build/vesperon"
fi

build="$top/build-test"
say "Configuring a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer in $build"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESPERON_SANITIZE=ON -DVESPERON_WERROR=ON
say "Building"
cmake --build "$build" -j "$jobs"
# Side by side: most tests wait for a moment on a desktop of their own, and what must not overlap says
# so itself (RESOURCE_LOCK in tests/). Four times the cores keeps the machine busy: on two cores the
# suite then takes about 10 minutes, near the CPU it needs (bench/suite.sh).
test_jobs=$((jobs * 4))
say "Running every test, $test_jobs side by side"
cd "$build"
ctest --output-on-failure --timeout 600 -j "$test_jobs"
