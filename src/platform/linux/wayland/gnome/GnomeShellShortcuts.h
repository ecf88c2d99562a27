#pragma once

#include "base/ThreadTimerLoop.h"
#include "log/EventLog.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/keys/KeyPlaces.h"
#include "platform/linux/wayland/CompositorShortcuts.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace fw {

// The swallowed key presses as accelerator grabs of Fernwright's GNOME Shell extension, which GNOME Shell
// then keeps from the focused window. The extension gives every grab up when the program's connection goes.
// Grabs are asked for on a thread of their own, so that a GNOME Shell slow to answer (busy with its start,
// paused, on a loaded machine) holds up neither the start nor the keyboard's thread. A chord lifted for a
// post is grabbed again a moment after the post went out: mutter takes posted keys in on its input thread,
// after a grab asked for at once would be back, and a poster may keep a post a while (its remote-desktop
// session opening). While the extension does not answer (switched off, switched on from
// the settings window later, GNOME Shell late), the grabs are asked for again every few seconds, so that
// they take once it does. Any thread.
class GnomeShellShortcuts final : public CompositorShortcuts {
public:
    // PostsKept: whether the poster still keeps posts it took, to go out later; unset where it keeps none.
    using PostsKept = std::function<bool()>;

    // keysymsNow: the desktop's layout, which names the keys the program reads by their places by what it
    // types there; asked once per pass over the keys, with the lock held.
    GnomeShellShortcuts(EventLog& log, BusService& bus, KeysymsNow keysymsNow, PostsKept postsKept = {});
    ~GnomeShellShortcuts() override;

    void setSwallowed(const std::vector<InputTap::Swallowable::Press>& keys) override;
    void layoutChanged() override;
    void setLifted(bool lifted) override;
    bool withLifted(const InputTap::Swallowable::Press& key, const std::function<void()>& post) override;
    // mutter passes a key's first press and last release across all keyboards: a press posted while the
    // person holds the key goes nowhere.
    bool takesPressOfHeldKey() const override { return false; }

private:
    // The action GNOME Shell gave the grab, 0 when another shortcut holds the accelerator; the failure in
    // the bus's words.
    tl::expected<std::uint32_t, DbusFailure> grab(const std::string& accelerator);
    void release(std::uint32_t action);
    // With the lock held.
    void releaseAll();
    // Takes in a grab's outcome, with the lock held; whether GNOME Shell answered it.
    bool took(const std::string& accelerator, const tl::expected<std::uint32_t, DbusFailure>& answer);
    // The accelerator for the log, with the name the person knows its key by where the layout names it
    // otherwise: "XF86Tools (F13)". With the lock held.
    std::string named(const std::string& accelerator) const;
    // On the grabs' own thread: releases what is no longer wanted and grabs what is wanted, stopping at the
    // first grab GNOME Shell does not answer.
    void sync();
    // Names the swallowed presses by the desktop's layout and has them grabbed by those names soon, with the
    // lock held.
    void want();
    // Has sync run soon (with the lock held), unless it is to already.
    void syncSoon();
    // Has sync run again in a while (with the lock held), unless it is to already.
    void retrySoon();
    // Grabs a chord lifted for a post again a moment after the post went out; `waited`: the poster kept
    // it until the last look.
    void regrabAfterPost(const std::string& accelerator, bool waited = false);

    EventLog& log_;
    BusService& bus_;
    PostsKept postsKept_;
    std::mutex lock_;       // guards everything below
    KeysymsNow keysymsNow_; // the desktop's layout
    std::vector<InputTap::Swallowable::Press> swallowed_;
    // The swallowed presses' accelerators, each with the one its key has without the layout ("<Control>F13"
    // for "<Control>XF86Tools"), by which the person knows it.
    std::map<std::string, std::string> wanted_;
    std::map<std::string, std::uint32_t> grabbed_; // accelerator → GNOME Shell's action
    std::set<std::string> posting_;                // lifted for a post, not to be grabbed again yet
    std::set<std::string> toldTaken_;              // accelerators already logged as not kept
    bool toldUnanswered_ = false;                  // logged that grabs go unanswered, until one is answered
    bool syncing_ = false;                         // sync is to run soon
    bool retrying_ = false;                        // sync is to run again in a while
    bool lifted_ = false;
    ThreadTimerLoop regrabs_{"gnome-shortcuts"}; // last: it ends before what its work reaches
};

} // namespace fw
