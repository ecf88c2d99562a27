#pragma once

#include "engine/SpreadDetector.h"
#include "engine/TouchActions.h"
#include "platform/MTTouch.h"
#include "profiles/DeviceKind.h"
#include "profiles/InputDeviceRef.h"
#include "profiles/TipTapSide.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace fw {

// Where and when a contact that is not a palm landed.
struct TouchStart {
    double time = 0;
    float x = 0;
};

// A sticky tip-tap: further taps near the last one repeat it.
struct TipTapSession {
    std::int64_t fingers = 0;
    TipTapSide side = TipTapSide::left;
    float tapX = 0;
};

// What the recogniser knows of one registered multitouch device, kept for the life of the process. Read and
// written only under the recogniser's lock.
struct DeviceState {
    DeviceState(DeviceKind kind, std::optional<InputDeviceRef> deviceRef)
        : kind(kind)
        , deviceRef(std::move(deviceRef))
        , matchKey(this->deviceRef ? std::optional(this->deviceRef->matchKey()) : std::nullopt) {}

    const DeviceKind kind;
    const std::optional<InputDeviceRef> deviceRef;
    const std::optional<std::string> matchKey; // scopes every binding look-up for this device

    std::int64_t lastFingerCount = 0;     // counted touches in the last frame
    std::optional<MTPoint> startCentroid; // where the swipe measurement starts
    // A swipe, pinch, spread, long touch or force click fired since the fingers last all lifted.
    bool fired = false;

    // An episode runs from the first counted finger until none is left.
    bool episodeActive = false;
    double episodeStart = 0;
    std::int64_t episodeMaxCount = 0;
    std::optional<MTPoint> episodePeakCentroid; // when the largest count was first reached
    bool episodeMoved = false;
    bool episodeClicked = false; // a physical click arrived

    std::map<std::int32_t, TouchStart> touchStarts; // by path index: every contact that is not a palm
    std::map<std::int32_t, double> fingerDown;      // by path index: the counted contacts' landing times
    std::set<std::int32_t> palmPaths;
    std::set<std::int32_t> latePaths;
    std::optional<TipTapSession> tipTapSession;
    std::unique_ptr<LiveSwipe> mimicSession;
    SpreadDetector pinchIn{false};
    SpreadDetector pinchOut{true};
    bool forceFired = false;
    std::int64_t longTouchCount = -1; // the count being timed; -1: none
    double longTouchStart = 0;
    bool longTouchFired = false;
};

} // namespace fw
