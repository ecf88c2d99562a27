#!/usr/bin/env bash
# Installs every Debian package that building and running Fernwright needs, and with --tests what its tests
# need besides. Idempotent: it only asks apt-get for what is missing, and refreshes the package lists only then.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    ffmpeg # the build encodes the gestures' demonstration clips it draws, with libx264
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libexpected-dev libsqlite3-dev libarchive-dev libicu-dev libfmt-dev
    qt6-base-dev qt6-qpa-plugins # the X11 platform plugin the program needs on a desktop
    libfontconfig-dev # what Qt's font database lets go of as the program quits
    qt6-wayland # the Wayland platform plugin, for the program's windows where a Wayland session has no XWayland
    libqt6svg6 # Qt's SVG image plugin draws the editor's symbols from the program's own SVG glyphs
    # the gestures' demonstration clips: Qt Multimedia plays MP4 (H.264) through GStreamer
    qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
    xdg-utils
    libudev-dev libevdev-dev # finding trackpads and reading their contacts
    libxkbcommon-dev xkb-data # key symbols of the keys read from the input devices, by keyboard layout
    libxkbregistry-dev # the layouts sway names by their descriptions
    umockdev libumockdev-dev # the trackpad tests' mock devices
    libinput-tools # checks the libinput quirks the program ships
    libxcb1-dev libxcb-randr0-dev libxcb-xinput-dev libxcb-xtest0-dev # the X11 side of the platform
    libxcb-ewmh-dev libxcb-icccm4-dev # window properties on X11
    libxcb-composite0-dev # whether the desktop's windows are composited
    libxcb-res0-dev # the process of a window that does not name it, as the X server knows it
    libsystemd-dev # sd-bus, for the desktop's D-Bus services
    libglib2.0-dev # GVariant, the form in which dconf takes GNOME's settings
    zsh # "Run script (file)" runs a script that is not executable through zsh
    xvfb openbox x11-xserver-utils xdotool # the tests' private X server, window manager, xrandr and xprop
    trayer xsettingsd # a tray host and a settings daemon for the desktop tests
    dbus-daemon util-linux # private D-Bus sessions for the tests, ended with the test by setpriv
    desktop-file-utils shared-mime-info # check the desktop entries, register the profile file type
    libatspi2.0-dev at-spi2-core # other applications' menus through the accessibility bus
    python3-gi gir1.2-gtk-3.0 # a small GTK application whose menu the tests click
    metacity # a second window manager for the window tests
    marco # MATE's window manager, whose own shortcuts stay its own
    fonts-dejavu-core # the offscreen Qt tests measure and draw text
    libwayland-dev wayland-protocols plasma-wayland-protocols # posting input through KWin's Wayland interface
)

# The Wayland desktops the tests run headless; a person's own desktop brings its compositor.
test_packages=(
    kwin-wayland gnome-shell mutter xwayland wayland-utils
    muffin # Cinnamon's window manager, whose own shortcuts the X11 tests check are left to it
    kwin-x11 # KWin as an X11 window manager, whose tiled windows the X11 tests move
    i3-wm # a tiling window manager, whose tiled windows the X11 tests find refusing moves
    sway # a wlroots compositor, whose windows the tests reach through its IPC
    gjs # checks the GNOME Shell extension's syntax for the desktops the tests cannot run
    dconf-service dconf-gsettings-backend libglib2.0-bin # GNOME's settings store and gsettings, for the tests
)
[ "${1:-}" = "--tests" ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
