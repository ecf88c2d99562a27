/*
 * Keeps each display's spec in a map by id, next to two id lists: one answers activeDisplays and
 * the other answers screens. add and remove keep the two lists in step, and the setters replace a
 * list whole. Every query is journalled before it answers. screens turns each rect into y-up
 * coordinates about the bottom edge of the first screen.
 */
#include "platform/fake/FakeDisplays.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

DisplayId FakeDisplays::add(FakeDisplaySpec spec) {
    // An explicit id also moves nextId_ past it, so adding id 5 and then a display without an id
    // gives 6.
    const DisplayId display = spec.id.value_or(nextId_);
    nextId_ = std::max(nextId_, display + 1);
    spec.id = display;
    displays_[display] = std::move(spec);
    activeOrder_.push_back(display);
    screenOrder_.push_back(display);
    return display;
}

void FakeDisplays::remove(DisplayId display) {
    displays_.erase(display);
    // std::erase drops every occurrence of the id from both orders.
    std::erase(activeOrder_, display);
    std::erase(screenOrder_, display);
}

void FakeDisplays::setActiveOrder(std::vector<DisplayId> order) {
    activeOrder_ = std::move(order);
}

void FakeDisplays::setScreenOrder(std::vector<DisplayId> order) {
    screenOrder_ = std::move(order);
}

std::vector<DisplayId> FakeDisplays::activeDisplays() const {
    if (journal_.record("displays.active")) {
        return {};
    }
    return activeOrder_;
}

std::optional<Rect> FakeDisplays::bounds(DisplayId display) const {
    const FakeDisplaySpec* spec = find(display);
    // The spec is looked up before journalling, and the entry is recorded either way, even for an
    // unknown display.
    if (journal_.record(fmt::format("displays.bounds {}", display)) || !spec) {
        return std::nullopt;
    }
    return spec->bounds;
}

std::optional<DisplayHardware> FakeDisplays::hardware(DisplayId display) const {
    const FakeDisplaySpec* spec = find(display);
    if (journal_.record(fmt::format("displays.hardware {}", display)) || !spec) {
        return std::nullopt;
    }
    return spec->hardware;
}

std::vector<ScreenInfo> FakeDisplays::screens() const {
    if (journal_.record("displays.screens") || screenOrder_.empty()) {
        return {};
    }
    // Precondition: every id in screenOrder_ has a spec in displays_, because each find result
    // here is dereferenced directly.
    const double primaryMaxY = find(screenOrder_.front())->bounds.maxY();
    std::vector<ScreenInfo> screens;
    for (DisplayId display : screenOrder_) {
        const FakeDisplaySpec& spec = *find(display);
        // A display without a screen number gets no id, and its usable area falls back to the
        // bounds before both rects are flipped.
        screens.push_back({spec.hasScreenNumber ? std::optional(display) : std::nullopt, spec.name,
                           flipScreenRect(spec.bounds, primaryMaxY),
                           flipScreenRect(spec.usableArea.value_or(spec.bounds), primaryMaxY)});
    }
    return screens;
}

const FakeDisplaySpec* FakeDisplays::find(DisplayId display) const {
    const auto found = displays_.find(display);
    return found == displays_.end() ? nullptr : &found->second;
}

} // namespace fw
