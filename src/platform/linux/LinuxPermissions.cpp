#include "platform/linux/LinuxPermissions.h"

namespace fw {

LinuxPermissions::LinuxPermissions(EventLog& log, X11Display display)
    : log_(log)
    , session_(log, "Permissions", std::move(display)) {}

bool LinuxPermissions::isTrusted() const {
    const XcbConnection* x = session_.connection();
    return x && x->xinput() && x->xinput()->atLeast(2, 0) && x->xtest();
}

bool LinuxPermissions::requestTrust() {
    return isTrusted();
}

void LinuxPermissions::openAccessibilitySettings() {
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
