#pragma once

#include "platform/InputTap.h"

#include <functional>

namespace fw {

// Registers the presses a binding may swallow as the compositor's own global shortcuts (KWin's
// kglobalaccel, a GNOME Shell extension's accelerator grabs), so that the desktop keeps them from the
// focused window. The bindings still fire from the evdev tap's reading of the keyboard; a registration only
// swallows. Presses are the tap's: key codes and modifier flags as InputEvent carries them.
class CompositorShortcuts {
public:
    virtual ~CompositorShortcuts() = default;

    // Makes the registered set equal to these keys (buttons are not the compositor's to take). A chord
    // another program holds is logged by name and left unregistered: its binding fires without swallowing.
    virtual void setSwallowed(const std::vector<InputTap::Swallowable::Press>& keys) = 0;
    // The desktop's keyboard layout may have changed: keys named by what the layout types at their places
    // (ß where a US keyboard has the minus) are named and registered again by what it types now.
    virtual void layoutChanged() = 0;
    // While lifted (the editor captures a key or records a sequence) nothing is registered; lowering again
    // restores the set.
    virtual void setLifted(bool lifted) = 0;
    // Runs post with that one chord's registration lifted, so that a press the engine passed and that the
    // compositor swallowed reaches the window when posted on, and does not hit the shortcut again; the
    // registration is back when it returns. False, without running post, for a chord not registered now
    // (refused, or everything lifted): the compositor let that press through to the window already.
    virtual bool withLifted(const InputTap::Swallowable::Press& key, const std::function<void()>& post) = 0;
    // Whether a press posted on while the person still holds its key reaches the window. Where it would
    // not (the compositor counts the presses of a key across keyboards and passes only the first), the
    // press is posted on once the key is up, its release right after it.
    virtual bool takesPressOfHeldKey() const { return true; }
};

} // namespace fw
