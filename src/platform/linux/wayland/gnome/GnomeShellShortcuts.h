#pragma once

#include "base/ThreadTimerLoop.h"
#include "log/EventLog.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/wayland/CompositorShortcuts.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace fw {

// The swallowed key presses as accelerator grabs of Fernwright's GNOME Shell extension, which GNOME Shell
// then keeps from the focused window. The extension gives every grab up when the program's connection goes.
// A chord lifted for a post is grabbed again a moment after the post, on a thread of its own: mutter takes
// posted keys in on its input thread, after a grab asked for at once would be back. While the extension does
// not answer (switched off, switched on from the settings window later), the grabs are asked for again
// every few seconds, so that they take once it does. Any thread.
class GnomeShellShortcuts final : public CompositorShortcuts {
public:
    GnomeShellShortcuts(EventLog& log, BusService& bus);
    ~GnomeShellShortcuts() override;

    void setSwallowed(const std::vector<InputTap::Swallowable::Press>& keys) override;
    void setLifted(bool lifted) override;
    bool withLifted(const InputTap::Swallowable::Press& key, const std::function<void()>& post) override;

private:
    // The action GNOME Shell gave the grab; none when another shortcut holds the accelerator or the call
    // failed.
    std::optional<std::uint32_t> grab(const std::string& accelerator);
    void release(std::uint32_t action);
    void releaseAll();
    void grabWanted();
    // Has grabWanted run again in a while, unless it is to already.
    void retrySoon();

    EventLog& log_;
    BusService& bus_;
    std::mutex lock_;                              // guards everything below
    std::set<std::string> wanted_;                 // the swallowed presses' accelerators
    std::map<std::string, std::uint32_t> grabbed_; // accelerator → GNOME Shell's action
    std::set<std::string> toldTaken_;              // accelerators already logged as another's
    bool toldUnanswered_ = false;                  // logged that grabs go unanswered, until one is answered
    bool retrying_ = false;                        // grabWanted is to run again
    bool lifted_ = false;
    ThreadTimerLoop regrabs_{"gnome-shortcuts"}; // last: it ends before what its work reaches
};

} // namespace fw
