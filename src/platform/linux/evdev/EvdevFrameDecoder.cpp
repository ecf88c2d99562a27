/*
 * Builds contact frames from one device's event stream: feed stores each EV_ABS value into the
 * chosen slot and each tool button into a bit set, and a SYN_REPORT makes report turn the slots
 * with a live tracking id into records. addExtraFingers then pads the frame with centroid fingers
 * when the tool buttons count more. Slots and added fingers draw path indices from the same
 * counter, so no two live contacts share one. After SYN_DROPPED, events are ignored up to and
 * including the next report.
 */
#include "platform/linux/evdev/EvdevFrameDecoder.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace fw {
namespace {

// The highest finger count a tool button can tell (BTN_TOOL_QUINTTAP).
constexpr int maxToolFingers = 5;

// Only the BTN_TOOL_* finger buttons count; any other key gives 0, which key() ignores.
int toolFingerCount(std::uint16_t code) {
    switch (code) {
    case BTN_TOOL_FINGER:
        return 1;
    case BTN_TOOL_DOUBLETAP:
        return 2;
    case BTN_TOOL_TRIPLETAP:
        return 3;
    case BTN_TOOL_QUADTAP:
        return 4;
    case BTN_TOOL_QUINTTAP:
        return 5;
    default:
        return 0;
    }
}

float unit(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Millimetres per device unit: the axis's own resolution, else the surface's (the protocol measures contact
// sizes in surface units), else none, which makes every size 0.
float millimetresPerUnit(const std::optional<AxisRange>& axis, const AxisRange& surfaceX) {
    // Example: touchMajor with resolution 0 and surface x with resolution 12 gives 1/12 mm per
    // unit; without the axis at all the factor is 0.
    const int resolution = axis && axis->resolution > 0 ? axis->resolution : surfaceX.resolution;
    return axis && resolution > 0 ? 1.0f / static_cast<float>(resolution) : 0.0f;
}

} // namespace

EvdevFrameDecoder::EvdevFrameDecoder(const TouchSurface& surface)
    : slots_(static_cast<std::size_t>(std::max(surface.slotCount, 1))) {
    // A factor of the range's reciprocal maps minimum to 0 and maximum to 1: x 0…1000 at 250 gives
    // 0.25. An empty range gives factor 0, so every value maps to 0.
    const auto span = [](const AxisRange& axis) {
        return axis.maximum > axis.minimum ? 1.0f / static_cast<float>(axis.maximum - axis.minimum) : 0.0f;
    };
    x_ = {static_cast<float>(surface.x.minimum), span(surface.x)};
    // Devices count y downwards; the records count it towards the top edge.
    y_ = {static_cast<float>(surface.y.maximum), -span(surface.y)};
    // Sizes are scaled from zero, so offset 0.
    major_ = {0, millimetresPerUnit(surface.touchMajor, surface.x)};
    minor_ = {0, millimetresPerUnit(surface.touchMinor, surface.x)};
    // Room for every slot plus the added fingers, of which there are at most four because at least
    // one contact is reported.
    frame_.reserve(slots_.size() + maxToolFingers);
    extraPaths_.reserve(maxToolFingers);
}

bool EvdevFrameDecoder::feed(const input_event& event) {
    if (event.type == EV_SYN) {
        if (event.code == SYN_DROPPED) {
            dropped_ = true;
            return false;
        }
        if (event.code != SYN_REPORT) {
            return false;
        }
        // The report that ends a lost run is swallowed, since the slots may hold a mix of old and
        // new values; frames resume at the report after it.
        if (dropped_) {
            dropped_ = false;
            return false;
        }
        return report(static_cast<double>(event.input_event_sec) +
                      static_cast<double>(event.input_event_usec) / 1e6);
    }
    if (dropped_) {
        return false;
    }
    if (event.type == EV_ABS) {
        absolute(event.code, event.value);
    } else if (event.type == EV_KEY) {
        key(event.code, event.value);
    }
    return false;
}

void EvdevFrameDecoder::absolute(std::uint16_t code, int value) {
    if (code == ABS_MT_SLOT) {
        // A slot the device did not announce takes nothing until a known one is chosen again.
        slot_ = value >= 0 && static_cast<std::size_t>(value) < slots_.size()
                    ? static_cast<std::size_t>(value)
                    : slots_.size();
        return;
    }
    if (slot_ >= slots_.size()) {
        return;
    }
    Slot& slot = slots_[slot_];
    switch (code) {
    case ABS_MT_TRACKING_ID:
        // A new id in a slot is a new contact, also when no lift was reported in between.
        if (value >= 0 && value != slot.trackingID) {
            slot.path = nextPath();
            slot.landed = true;
        }
        // Any negative id is a lift; report skips the slot from then on.
        slot.trackingID = value < 0 ? -1 : value;
        break;
    case ABS_MT_POSITION_X:
        slot.x = value;
        break;
    case ABS_MT_POSITION_Y:
        slot.y = value;
        break;
    case ABS_MT_TOUCH_MAJOR:
        slot.major = value;
        break;
    case ABS_MT_TOUCH_MINOR:
        slot.minor = value;
        break;
    case ABS_MT_PRESSURE:
        slot.pressure = value;
        break;
    default:
        break;
    }
}

void EvdevFrameDecoder::key(std::uint16_t code, int value) {
    const int fingers = toolFingerCount(code);
    if (fingers == 0) {
        return;
    }
    // Bit n stands for n fingers, and the highest bit down wins. DOUBLETAP and TRIPLETAP both down
    // give 0b1100, bit_width 4, so 3 fingers.
    const std::uint32_t bit = 1u << fingers;
    tools_ = value != 0 ? tools_ | bit : tools_ & ~bit;
    toolFingers_ = tools_ == 0 ? 0 : std::bit_width(tools_) - 1;
}

bool EvdevFrameDecoder::report(double timestamp) {
    frame_.clear();
    timestamp_ = timestamp;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (slot.trackingID < 0) {
            continue;
        }
        MTTouch& touch = frame_.emplace_back();
        touch.frame = frameNumber_;
        touch.timestamp = timestamp;
        touch.pathIndex = slot.path;
        touch.state = slot.landed ? 3 : 4;
        // Ids are slot index plus one.
        touch.fingerID = static_cast<std::int32_t>(i) + 1;
        touch.normalized.position = {unit(x_(slot.x)), unit(y_(slot.y))};
        touch.majorAxis = major_(slot.major);
        touch.minorAxis = minor_(slot.minor);
        touch.pressure = static_cast<float>(slot.pressure);
        slot.landed = false;
    }
    addExtraFingers(frame_.size(), timestamp);
    // An empty frame is delivered only right after one with contacts, and frame numbers advance
    // only for delivered frames, which is why frameNumber() subtracts one.
    const bool deliver = !frame_.empty() || delivered_;
    delivered_ = !frame_.empty();
    if (deliver) {
        ++frameNumber_;
    }
    return deliver;
}

void EvdevFrameDecoder::addExtraFingers(std::size_t reported, double timestamp) {
    // Tool buttons alone make no contacts: with nothing reported there is no centroid. Example: 3
    // fingers told, 2 reported, 1 added.
    const std::size_t wanted =
        reported == 0 ? 0
                      : static_cast<std::size_t>(std::max<int>(toolFingers_ - static_cast<int>(reported), 0));
    // Added fingers that carry on keep their paths and state 4; dropping any drops the most recent
    // ones first, and new ones take state 3.
    const std::size_t kept = std::min(wanted, extraPaths_.size());
    extraPaths_.resize(kept);
    while (extraPaths_.size() < wanted) {
        extraPaths_.push_back(nextPath());
    }
    if (wanted == 0) {
        return;
    }
    MTPoint centroid;
    for (std::size_t i = 0; i < reported; ++i) {
        centroid.x += frame_[i].normalized.position.x;
        centroid.y += frame_[i].normalized.position.y;
    }
    // reported is at least 1 here, since wanted is 0 whenever nothing was reported.
    centroid.x /= static_cast<float>(reported);
    centroid.y /= static_cast<float>(reported);
    for (std::size_t i = 0; i < wanted; ++i) {
        MTTouch& touch = frame_.emplace_back();
        touch.frame = frameNumber_;
        touch.timestamp = timestamp;
        touch.pathIndex = extraPaths_[i];
        touch.state = i < kept ? 4 : 3;
        touch.normalized.position = centroid;
    }
}

std::int32_t EvdevFrameDecoder::nextPath() {
    // Wraps to 1 rather than overflowing, so paths stay positive and never equal a slot's default
    // 0.
    lastPath_ = lastPath_ == std::numeric_limits<std::int32_t>::max() ? 1 : lastPath_ + 1;
    return lastPath_;
}

} // namespace fw
