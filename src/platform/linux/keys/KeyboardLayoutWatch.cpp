#include "platform/linux/keys/KeyboardLayoutWatch.h"

#include "platform/linux/keys/KeyboardLayoutFeed.h"
#include "platform/linux/keys/KeyboardLayoutSource.h"

namespace fw {

void KeyboardLayoutWatch::BusUnref::operator()(sd_bus* bus) const {
    sd_bus_flush_close_unref(bus);
}
void KeyboardLayoutWatch::BusUnref::operator()(sd_bus_slot* slot) const {
    sd_bus_slot_unref(slot);
}

KeyboardLayoutWatch::KeyboardLayoutWatch(std::vector<std::filesystem::path> files, bool kdeDaemon,
                                         KeyboardLayoutFeed* feed)
    : files_(std::move(files)) {
    if (feed) {
        told_ = std::make_shared<const ThreadWake>();
        feed->wakeOnChange(told_);
    }
    sd_bus* bus = nullptr;
    if (!kdeDaemon || sd_bus_open_user(&bus) < 0) {
        return;
    }
    bus_.reset(bus);
    sd_bus_slot* slot = nullptr;
    // Only the announcement is asked for: without a daemon the watch simply never hears one.
    if (sd_bus_match_signal(bus, &slot, nullptr, KeyboardLayoutSource::kdeLayoutsPath,
                            KeyboardLayoutSource::kdeLayoutsInterface, "layoutChanged", &announced,
                            this) < 0) {
        bus_.reset();
        return;
    }
    match_.reset(slot);
    takeMessages(); // what came while the match was being made; a poll would not wake for it
}

std::array<pollfd, KeyboardLayoutWatch::waitCount> KeyboardLayoutWatch::waits() const {
    const int events = bus_ ? sd_bus_get_events(bus_.get()) : 0;
    return {{{files_.fd(), POLLIN, 0},
             {bus_ && events >= 0 ? sd_bus_get_fd(bus_.get()) : -1, static_cast<short>(events), 0},
             {told_ ? told_->fd() : -1, POLLIN, 0}}};
}

bool KeyboardLayoutWatch::changed(const pollfd* polled) {
    bool changed = polled[0].revents != 0 && files_.changed();
    if (bus_ && polled[1].revents != 0) {
        takeMessages();
    }
    if (told_ && polled[2].revents != 0) {
        told_->clear();
        changed = true;
    }
    changed = changed || announced_;
    announced_ = false;
    return changed;
}

void KeyboardLayoutWatch::takeMessages() {
    while (sd_bus_process(bus_.get(), nullptr) > 0) {
    }
}

int KeyboardLayoutWatch::announced(sd_bus_message*, void* self, sd_bus_error*) {
    static_cast<KeyboardLayoutWatch*>(self)->announced_ = true;
    return 0;
}

} // namespace fw
