/*
 * Keeps the GNOME Shell extension's accelerator grabs in step with the swallowed presses. Callers
 * change wanted_ or lifted_ under the lock, and syncSoon queues one sync on the regrabs_ thread.
 * That sync releases grabs no longer wanted and asks for the missing ones over D-Bus without
 * holding the lock. took then folds each answer back in under the lock. An unanswered grab ends
 * the pass and schedules a retry. A chord lifted for a post waits in posting_ until
 * regrabAfterPost finds the poster holds no more posts.
 */
#include "platform/linux/wayland/gnome/GnomeShellShortcuts.h"

#include "platform/linux/wayland/gnome/GnomeAccelerator.h"
#include "platform/linux/wayland/gnome/GnomeShellReach.h"

#include <fmt/format.h>

namespace fw {

namespace {

using namespace std::chrono_literals;

// Long enough for mutter to have taken in a posted key under load, short enough that a person's next press
// of the chord finds it grabbed again.
constexpr double regrabDelay = 0.1;
// How soon grabs the extension did not answer are asked for again.
constexpr double retryDelay = 2;
// Grabs and releases are asked for on the tap's thread, which reads every key: a longer wait would hold up
// the keyboard.
constexpr auto callTimeout = 2s;

// Every call goes to one object and interface on the org.gnome.Shell name; only the member
// differs.
DbusMethod channel(const char* member) {
    return {"org.gnome.Shell", "/org/fernwright/Fernwright/Shell", "org.fernwright.Fernwright.Shell", member};
}

} // namespace

GnomeShellShortcuts::GnomeShellShortcuts(EventLog& log, BusService& bus, KeysymsNow keysymsNow,
                                         PostsKept postsKept)
    : log_(log)
    , bus_(bus)
    , postsKept_(std::move(postsKept))
    , keysymsNow_(std::move(keysymsNow)) {}

GnomeShellShortcuts::~GnomeShellShortcuts() {
    const std::lock_guard guard(lock_);
    // With lifted_ set, a sync already queued finds nothing missing, and took releases any grab
    // whose answer arrives after this.
    lifted_ = true; // a grab still to come stays away
    releaseAll();
}

void GnomeShellShortcuts::setSwallowed(const std::vector<InputTap::Swallowable::Press>& keys) {
    const std::lock_guard guard(lock_);
    swallowed_ = keys;
    want();
}

void GnomeShellShortcuts::layoutChanged() {
    const std::lock_guard guard(lock_);
    want();
}

void GnomeShellShortcuts::want() {
    wanted_.clear();
    const KeysymAt layout = keysymsNow_();
    for (const auto& key : swallowed_) {
        if (const auto accelerator = gnomeAccelerator(key, layout)) {
            // Presses the layout gives no accelerator are left out, so they are never grabbed.
            // wanted_ was cleared first, so grabs under a previous layout's names count as
            // unwanted at the next sync.
            wanted_[*accelerator] = gnomeAccelerator(key, ownSymbols()).value_or(*accelerator);
        }
    }
    syncSoon();
}

void GnomeShellShortcuts::setLifted(bool lifted) {
    const std::lock_guard guard(lock_);
    lifted_ = lifted;
    if (lifted) {
        releaseAll(); // at once: the editor's capture takes the very next key
    } else {
        syncSoon();
    }
}

bool GnomeShellShortcuts::withLifted(const InputTap::Swallowable::Press& key,
                                     const std::function<void()>& post) {
    const std::lock_guard guard(lock_);
    // The press is named by the current layout, as want() names it, so only a chord grabbed now is
    // found; otherwise post is not run and false is returned.
    const auto accelerator = gnomeAccelerator(key, keysymsNow_());
    const auto grabbed = accelerator ? grabbed_.find(*accelerator) : grabbed_.end();
    if (grabbed == grabbed_.end()) {
        return false;
    }
    release(grabbed->second);
    grabbed_.erase(grabbed);
    // posting_ keeps sync from grabbing the chord again before mutter has taken in the post.
    posting_.insert(*accelerator);
    post();
    regrabAfterPost(*accelerator);
    return true;
}

void GnomeShellShortcuts::regrabAfterPost(const std::string& accelerator, bool waited) {
    // Each look reschedules while the poster keeps posts, then once more after the last keeping
    // look. For example: kept at 0.1 s, not kept at 0.2 s (waited is still true, so it
    // reschedules), and the chord is regrabbed at 0.3 s.
    regrabs_.scheduleOnce(regrabDelay, [this, accelerator, waited] {
        // An unset postsKept_ counts as keeping nothing.
        const bool kept = postsKept_ && postsKept_();
        if (kept || waited) {
            regrabAfterPost(accelerator, kept);
            return;
        }
        const std::lock_guard later(lock_);
        posting_.erase(accelerator);
        syncSoon();
    });
}

tl::expected<std::uint32_t, DbusFailure> GnomeShellShortcuts::grab(const std::string& accelerator) {
    std::uint32_t action = 0;
    const auto answer = bus_.request(
        channel("GrabAccelerator"),
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "s", accelerator.c_str()); },
        [&](sd_bus_message* m) { return sd_bus_message_read(m, "u", &action); }, callTimeout);
    if (!answer) {
        return tl::unexpected(answer.error());
    }
    return action;
}

std::string GnomeShellShortcuts::named(const std::string& accelerator) const {
    const auto wanted = wanted_.find(accelerator);
    return wanted == wanted_.end() || wanted->second == accelerator
               ? accelerator
               : accelerator + " (" + wanted->second + ")";
}

bool GnomeShellShortcuts::took(const std::string& accelerator,
                               const tl::expected<std::uint32_t, DbusFailure>& answer) {
    // A failure inside the extension counts as answered, so sync goes on to the next chord;
    // toldTaken_ keeps the log line to once per accelerator.
    if (!answer && failedInExtension(answer.error())) {
        if (toldTaken_.insert(accelerator).second) {
            log_.append("GNOME Shell: Fernwright's extension failed to keep " + named(accelerator) +
                        " from the focused window: " + answer.error().message);
        }
        return true; // asking again would fail the same way
    }
    if (!answer) {
        // Said once for every chord: unanswered, the extension keeps none.
        if (!toldUnanswered_) {
            toldUnanswered_ = true;
            log_.append(
                reachOfFailure(answer.error()) == GnomeShellReach::late
                    ? fmt::format("GNOME Shell: no binding's key is kept from the focused window until "
                                  "GNOME Shell answers Fernwright's extension (it did not within {} s: "
                                  "it is busy with its start, or the machine is loaded)",
                                  callTimeout.count())
                    : "GNOME Shell: no binding's key is kept from the focused window until "
                      "Fernwright's extension answers: " +
                          answer.error().message);
        }
        return false;
    }
    // exchange clears the flag, so recovery is logged once per outage.
    if (std::exchange(toldUnanswered_, false)) {
        log_.append("GNOME Shell: Fernwright's extension answers, and the bindings' keys are kept from the "
                    "focused window again");
    }
    // Not stored in grabbed_, so every later sync asks for this accelerator again.
    if (*answer == 0) {
        if (toldTaken_.insert(accelerator).second) {
            log_.append("GNOME Shell: another shortcut holds " + named(accelerator) +
                        "; its binding fires, and so does that shortcut");
        }
    } else if (lifted_ || !wanted_.contains(accelerator)) {
        release(*answer); // lifted or let go of while GNOME Shell answered
    } else {
        grabbed_[accelerator] = *answer;
    }
    return true;
}

void GnomeShellShortcuts::sync() {
    std::vector<std::uint32_t> unwanted;
    std::vector<std::string> missing;
    {
        const std::lock_guard guard(lock_);
        // Cleared first, so a want() during this pass queues another sync rather than being lost.
        syncing_ = false;
        for (auto it = grabbed_.begin(); it != grabbed_.end();) {
            if (wanted_.contains(it->first)) {
                ++it;
            } else {
                unwanted.push_back(it->second);
                it = grabbed_.erase(it);
            }
        }
        for (const auto& [accelerator, named] : wanted_) {
            if (!lifted_ && !grabbed_.contains(accelerator) && !posting_.contains(accelerator)) {
                missing.push_back(accelerator);
            }
        }
    }
    // Without the lock, which a post waits for: GNOME Shell may take its time.
    for (const std::uint32_t action : unwanted) {
        release(action);
    }
    for (const auto& accelerator : missing) {
        // The lock is taken only after the call returns, so took sees state that may have changed
        // during the call.
        const auto answer = grab(accelerator);
        const std::lock_guard guard(lock_);
        if (!took(accelerator, answer)) {
            retrySoon(); // the other chords would go unanswered as well
            return;
        }
    }
}

void GnomeShellShortcuts::syncSoon() {
    // Repeated requests before the queued sync runs collapse into one.
    if (!std::exchange(syncing_, true)) {
        regrabs_.post([this] { sync(); });
    }
}

void GnomeShellShortcuts::retrySoon() {
    if (std::exchange(retrying_, true)) {
        return;
    }
    regrabs_.scheduleOnce(retryDelay, [this] {
        {
            const std::lock_guard later(lock_);
            retrying_ = false;
        }
        sync();
    });
}

void GnomeShellShortcuts::release(std::uint32_t action) {
    (void)bus_.call(
        channel("ReleaseAccelerator"),
        [&](sd_bus_message* m) { return sd_bus_message_append(m, "u", action); }, {}, callTimeout);
}

void GnomeShellShortcuts::releaseAll() {
    if (!grabbed_.empty()) {
        (void)bus_.call(channel("ReleaseAccelerators"), {}, {}, callTimeout);
        grabbed_.clear();
    }
}

} // namespace fw
