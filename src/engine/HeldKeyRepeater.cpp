#include "engine/HeldKeyRepeater.h"

#include <optional>

namespace fw {

namespace {

// How often a repeat may fire before it ends by itself.
std::int64_t fireLimit(double interval) {
    return static_cast<std::int64_t>(HeldKeyRepeater::maxRepeatDuration / interval);
}

} // namespace

void HeldKeyRepeater::start(std::int64_t keyCode, double delay, double interval, std::function<void()> fire) {
    // NaN counts as the shortest interval too.
    const double effective = interval > shortestInterval ? interval : shortestInterval;
    // The tick learns its own id once scheduled, under the table's lock, which it takes before reading it.
    auto self = std::make_shared<TimerId>();
    auto tick = [weakTable = std::weak_ptr<Table>(table_), &queue = queue_, keyCode, self,
                 limit = fireLimit(effective), fired = std::int64_t{0}, fire = std::move(fire)]() mutable {
        if (++fired <= limit) {
            fire();
            return;
        }
        const auto table = weakTable.lock();
        if (!table) {
            return; // the repeater cancelled every timer as it went away
        }
        TimerId id{};
        {
            std::lock_guard guard(table->lock);
            id = *self;
            const auto current = table->timers.find(keyCode);
            if (current != table->timers.end() && current->second == id) {
                table->timers.erase(current);
            }
        }
        queue.cancel(id);
    };
    std::lock_guard guard(table_->lock);
    const TimerId id = queue_.scheduleRepeating(delay, effective, std::move(tick));
    *self = id;
    auto [entry, added] = table_->timers.try_emplace(keyCode, id);
    if (!added) {
        queue_.cancel(entry->second);
        entry->second = id;
    }
}

void HeldKeyRepeater::stop(std::int64_t keyCode) {
    std::optional<TimerId> removed;
    {
        std::lock_guard guard(table_->lock);
        if (const auto found = table_->timers.find(keyCode); found != table_->timers.end()) {
            removed = found->second;
            table_->timers.erase(found);
        }
    }
    if (removed) {
        queue_.cancel(*removed);
    }
}

void HeldKeyRepeater::cancelAll() {
    std::map<std::int64_t, TimerId> taken;
    {
        std::lock_guard guard(table_->lock);
        taken.swap(table_->timers);
    }
    for (const auto& [keyCode, id] : taken) {
        queue_.cancel(id);
    }
}

} // namespace fw
