/*
 * Decides whether the program may see and post input. On X11 this comes from the extensions the
 * session's X connection offers; on Wayland it needs a readable keyboard and a way to post.
 * openAccessibilitySettings writes what is missing to the log, since there is nothing to open.
 */
#include "platform/linux/LinuxPermissions.h"

#include "platform/linux/evdev/InputDevices.h"

#include <algorithm>

namespace fw {

LinuxPermissions::LinuxPermissions(EventLog& log, X11Display display, bool wayland,
                                   std::function<bool()> desktopPosts, std::function<bool()> ownDevices)
    : log_(log)
    , session_(log, "Permissions", std::move(display))
    , wayland_(wayland)
    , desktopPosts_(std::move(desktopPosts))
    , ownDevices_(std::move(ownDevices)) {}

bool LinuxPermissions::isTrusted() const {
    if (wayland_) {
        return waylandTrusted();
    }
    // No connection, meaning no X server, means untrusted.
    const XcbConnection* x = session_.connection();
    return x && x->xinput() && x->xinput()->atLeast(2, 0) && x->xtest();
}

bool LinuxPermissions::requestTrust() {
    // Nothing can be granted, so asking only repeats the check.
    return isTrusted();
}

bool LinuxPermissions::waylandTrusted() const {
    const auto devices = readableInputDevices();
    // Both halves are needed; an empty callback counts as no way to post.
    return std::any_of(
               devices.begin(), devices.end(),
               [](const ReadableInputDevice& device) { return device.node.keys && device.readable; }) &&
           ((desktopPosts_ && desktopPosts_()) || (ownDevices_ && ownDevices_()));
}

void LinuxPermissions::openAccessibilitySettings() {
    if (wayland_) {
        // The program's own devices serve wherever it may make them.
        const bool throughUinput = !(desktopPosts_ && desktopPosts_()) || (ownDevices_ && ownDevices_());
        const std::string posting =
            throughUinput ? "through /dev/uinput" : "through the desktop's own input service";
        // The trust check runs again here, reading the devices anew.
        log_.append(isTrusted()
                        ? "Accessibility: nothing to grant — Fernwright reads the keyboards and posts " +
                              posting
                        : "Accessibility: on Wayland, Fernwright reads the keyboards and mice (join the "
                          "\"input\" group: sudo usermod -aG input $USER, then log in again) and posts " +
                              posting +
                              (throughUinput ? " (the udev rule KERNEL==\"uinput\", TAG+=\"uaccess\" in "
                                               "/etc/udev/rules.d/60-fernwright-uinput.rules)"
                                             : ""));
        return;
    }
    if (isTrusted()) {
        log_.append(
            "Accessibility: nothing to grant on X11 — Fernwright already sees and posts keys and clicks");
        return;
    }
    log_.append(
        "Accessibility: Fernwright needs an X11 session whose X server offers the XInput 2 and XTest "
        "extensions. On a Wayland desktop, log out and choose the desktop's \"on Xorg\" session at the "
        "login screen, then start Fernwright again");
}

} // namespace fw
