#include "platform/linux/wayland/gnome/MutterMonitorIdentities.h"

#include "base/ThreadTimerLoop.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/wayland/gnome/MutterDisplayConfig.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace fw {

namespace {

constexpr const char* displayConfigName = "org.gnome.Mutter.DisplayConfig";

using Identities = std::map<std::string, MonitorIdentity>;

// Mutter's last answer, and the questions on their way to it.
class MonitorWatch {
public:
    MonitorWatch(EventLog& log, std::string sessionBus)
        : config_(std::move(sessionBus))
        , silent_(log, "Displays: GNOME's display configuration does not answer, so a display whose "
                       "EDID cannot be read has no identity") {
        askAgain();
    }

    // Mutter tells when its monitors change, or it starts again: the last answer is then out of date.
    void watch(BusService& bus) {
        // Subscribed outside the lock: the bus's thread holds its own while a signal asks again.
        watches_.push_back(bus.matchSignal({.path = "/org/gnome/Mutter/DisplayConfig",
                                            .interface = displayConfigName,
                                            .member = "MonitorsChanged"},
                                           [this](sd_bus_message*) { askAgain(); }));
        watches_.push_back(bus.watchOwner(displayConfigName, [this](const std::string&) { askAgain(); }));
        const std::lock_guard guard(lock_);
        watched_ = true;
    }

    Identities identities() {
        std::unique_lock guard(lock_);
        // Unwatched, or unanswered last time, mutter is asked again for the next read.
        if (!watched_ || !answered_) {
            askLocked();
        }
        if (!std::exchange(read_, true)) {
            came_.wait_for(guard, firstMonitorAnswerWait, [this] { return last_.has_value(); });
        }
        return last_.value_or(Identities{});
    }

    // Any thread.
    void askAgain() {
        const std::lock_guard guard(lock_);
        askLocked();
    }

private:
    void askLocked() {
        if (std::exchange(asking_, true)) {
            again_ = true; // the question on its way may have left before the change
            return;
        }
        asks_.post([this] { ask(); });
    }

    // On the watch's own thread.
    void ask() {
        const auto monitors = config_.monitors();
        if (!monitors) {
            silent_.tell();
        }
        const std::lock_guard guard(lock_);
        answered_ = monitors.has_value();
        if (monitors) {
            Identities identities;
            for (const MutterMonitor& monitor : *monitors) {
                identities[monitor.connector] = {hardwareOf(monitor), monitor.displayName};
            }
            last_ = std::move(identities);
            came_.notify_all();
        }
        asking_ = false;
        if (std::exchange(again_, false)) {
            askLocked();
        }
    }

    MutterDisplayConfig config_; // the watch's thread's
    OnceNotice silent_;
    std::mutex lock_; // guards everything below up to the thread
    std::condition_variable came_;
    std::optional<Identities> last_;
    bool answered_ = false; // the last question had an answer
    bool asking_ = false;
    bool again_ = false; // asked again while a question was on its way
    bool read_ = false;  // the first read has been
    bool watched_ = false;
    ThreadTimerLoop asks_{"mutter-monitors"}; // ends before what its work reaches
    // Last: no signal asks again once the thread has ended. Set up before any read.
    std::vector<BusService::Subscription> watches_;
};

} // namespace

MonitorIdentities mutterMonitorIdentities(EventLog& log, BusService* bus, std::string sessionBus) {
    auto watch = std::make_shared<MonitorWatch>(log, std::move(sessionBus));
    if (bus) {
        watch->watch(*bus);
    }
    return [watch] { return watch->identities(); };
}

} // namespace fw
