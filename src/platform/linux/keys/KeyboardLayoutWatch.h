#pragma once

#include "platform/linux/FileWatch.h"
#include "platform/linux/ThreadWake.h"

#include <array>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <vector>

namespace fw {

class KeyboardLayoutFeed;

// Notices when the desktop may have changed its keyboard layout: a settings file it keeps the layout in
// changed (GNOME writes the input source in use into its settings on every switch), on KDE, whose
// settings name only the list of layouts, its keyboard daemon announced another layout on the session bus,
// or the desktop told another layout through the feed. One thread.
class KeyboardLayoutWatch {
public:
    // feed: none where the desktop tells none; it outlives the watch.
    KeyboardLayoutWatch(std::vector<std::filesystem::path> files, bool kdeDaemon,
                        KeyboardLayoutFeed* feed = nullptr);
    KeyboardLayoutWatch(const KeyboardLayoutWatch&) = delete;
    KeyboardLayoutWatch& operator=(const KeyboardLayoutWatch&) = delete;

    static constexpr std::size_t waitCount = 3;
    // What to wait for in a poll; an entry with a negative descriptor where there is nothing to wait for.
    std::array<pollfd, waitCount> waits() const;
    // Takes what the poll found in those entries; true when the layout may have changed.
    bool changed(const pollfd* polled);

private:
    struct BusUnref {
        void operator()(sd_bus* bus) const;
        void operator()(sd_bus_slot* slot) const;
    };
    // Reads and handles every message waiting, so that the next poll waits for new ones.
    void takeMessages();
    static int announced(sd_bus_message* message, void* self, sd_bus_error* error);

    FileWatch files_;
    std::shared_ptr<const ThreadWake> told_; // woken by the feed; none without one
    std::unique_ptr<sd_bus, BusUnref> bus_;
    std::unique_ptr<sd_bus_slot, BusUnref> match_; // after the bus: it goes first
    bool announced_ = false;
};

} // namespace fw
