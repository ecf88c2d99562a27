#include "platform/linux/x11/PostedInputLedger.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace fw {

void PostedInputLedger::posted(Kind kind, std::uint32_t detail, bool down, std::int64_t marker) {
    const auto now = Clock::now();
    const std::lock_guard guard(lock_);
    forgetStale(now);
    if (records_.size() == capacity) {
        records_.pop_front();
    }
    records_.push_back({kind, detail, down, marker, now});
}

std::int64_t PostedInputLedger::take(Kind kind, std::uint32_t detail, bool down) {
    const std::lock_guard guard(lock_);
    const auto found = find(kind, detail, down);
    if (found == records_.end()) {
        return 0;
    }
    const std::int64_t marker = found->marker;
    records_.erase(found);
    return marker;
}

bool PostedInputLedger::awaits(Kind kind, std::uint32_t detail, bool down) {
    const std::lock_guard guard(lock_);
    return find(kind, detail, down) != records_.end();
}

void PostedInputLedger::setGrabbingKey(std::optional<GrabbingKey> key) {
    const std::lock_guard guard(lock_);
    grabbing_ = key;
}

std::optional<PostedInputLedger::GrabbingKey> PostedInputLedger::takeGrabbingKey() {
    const std::lock_guard guard(lock_);
    return std::exchange(grabbing_, std::nullopt);
}

void PostedInputLedger::othersGrabBegan(std::uint32_t keycode, int reader) {
    const std::lock_guard guard(lock_);
    othersGrabs_.emplace(keycode, reader);
}

void PostedInputLedger::keyUp(std::uint32_t keycode) {
    const std::lock_guard guard(lock_);
    forgetOthersGrabs([&](const auto& mark) { return mark.first == keycode; });
}

template <typename Which> void PostedInputLedger::forgetOthersGrabs(Which which) {
    if (std::erase_if(othersGrabs_, which) != 0 && othersGrabs_.empty()) {
        othersGrabEnded_.notify_all();
    }
}

bool PostedInputLedger::waitOutOthersGrab(std::chrono::milliseconds limit) {
    std::unique_lock wait(lock_);
    if (othersGrabEnded_.wait_for(wait, limit, [this] { return othersGrabs_.empty(); })) {
        return true;
    }
    othersGrabs_.clear();
    return false;
}

void PostedInputLedger::setAside(std::uint32_t keycode) {
    const std::lock_guard guard(lock_);
    aside_.insert(keycode);
}

bool PostedInputLedger::takeAside(std::uint32_t keycode) {
    const std::lock_guard guard(lock_);
    if (aside_.erase(keycode) == 0) {
        return false;
    }
    restoring_.insert(keycode);
    return true;
}

void PostedInputLedger::pressAgainAfter(std::uint32_t keycode, Waiting waiting) {
    const std::lock_guard guard(lock_);
    auto& keys = waiting_[keycode];
    keys.marker = waiting.marker;
    keys.keys.insert(keys.keys.end(), waiting.keys.begin(), waiting.keys.end());
}

std::vector<std::uint32_t> PostedInputLedger::heldWaitingFor(std::uint32_t keycode) {
    const std::lock_guard guard(lock_);
    std::vector<std::uint32_t> held;
    if (const auto found = waiting_.find(keycode); found != waiting_.end()) {
        for (const HeldKey& key : found->second.keys) {
            if (aside_.contains(key.keycode)) {
                held.push_back(key.keycode);
            }
        }
    }
    return held;
}

PostedInputLedger::Waiting PostedInputLedger::takeWaitingFor(std::uint32_t keycode) {
    const std::lock_guard guard(lock_);
    const auto found = waiting_.find(keycode);
    if (found == waiting_.end()) {
        return {};
    }
    Waiting held = std::move(found->second);
    waiting_.erase(found);
    std::erase_if(held.keys, [&](const HeldKey& key) { return aside_.erase(key.keycode) == 0; });
    for (const HeldKey& key : held.keys) {
        restoring_.insert(key.keycode);
    }
    return held;
}

std::vector<HeldKey> PostedInputLedger::takeWaiting() {
    const std::lock_guard guard(lock_);
    std::vector<HeldKey> held;
    for (auto& [keycode, waiting] : waiting_) {
        std::ranges::copy_if(waiting.keys, std::back_inserter(held),
                             [&](const HeldKey& key) { return aside_.contains(key.keycode); });
    }
    waiting_.clear();
    return held;
}

std::unique_lock<std::mutex> PostedInputLedger::holdPressingAgain() {
    return std::unique_lock(pressingAgain_);
}

int PostedInputLedger::addReader() {
    const std::lock_guard guard(lock_);
    ++readers_;
    return ++lastReader_;
}

void PostedInputLedger::removeReader(int reader) {
    const std::lock_guard guard(lock_);
    --readers_;
    forgetOthersGrabs([&](const auto& mark) { return mark.second == reader; });
}

bool PostedInputLedger::hasReader() {
    const std::lock_guard guard(lock_);
    return readers_ > 0;
}

void PostedInputLedger::letGo(std::uint32_t keycode) {
    const std::lock_guard guard(lock_);
    aside_.erase(keycode);
    if (restoring_.contains(keycode)) {
        lapsed_.insert(keycode);
    }
}

bool PostedInputLedger::pressedAgain(std::uint32_t keycode) {
    const std::lock_guard guard(lock_);
    restoring_.erase(keycode);
    return lapsed_.erase(keycode) != 0;
}

std::deque<PostedInputLedger::Record>::iterator PostedInputLedger::find(Kind kind, std::uint32_t detail,
                                                                        bool down) {
    forgetStale(Clock::now());
    return std::find_if(records_.begin(), records_.end(), [&](const Record& record) {
        return record.kind == kind && record.detail == detail && record.down == down;
    });
}

void PostedInputLedger::forgetStale(Clock::time_point now) {
    while (!records_.empty() && now - records_.front().at > lifetime) {
        records_.pop_front();
    }
}

} // namespace fw
