#pragma once

#include "platform/MTTouch.h"
#include "platform/linux/evdev/TouchSurface.h"

#include <cstdint>
#include <linux/input.h>
#include <span>
#include <vector>

namespace fw {

// Turns a multitouch device's events (slots and tracking ids, the protocol's type B) into contact frames of
// MTTouch records, one frame per SYN_REPORT. Positions are normalised to 0…1 with y growing towards the top
// edge; every contact keeps one path index from landing to lifting; sizes are in millimetres where the
// device tells its resolution, else 0; pressure is in the sensor's units. A contact is in state 3 (making
// touch) in its first frame and 4 (touching) after. One device's thread only.
//
// When the tool buttons count more fingers than the device reports positions (semi-multitouch pads, and
// pads with fewer slots than fingers), the missing fingers are added at the centroid of the reported ones,
// so the count is right and the centroid, which swipes follow, is unchanged.
class EvdevFrameDecoder {
public:
    explicit EvdevFrameDecoder(const TouchSurface& surface);

    // True when the event completed a frame worth delivering: one with contacts, or the first empty one
    // after contacts (the lift). frame() then holds its records.
    bool feed(const input_event& event);
    std::span<const MTTouch> frame() const { return frame_; }
    // The frame's time (the report's, in seconds) and number, also for a frame without records.
    double timestamp() const { return timestamp_; }
    std::int32_t frameNumber() const { return frameNumber_ - 1; }
    // Whether the last frame delivered had contacts, so a device that goes away can still lift them.
    bool touching() const { return !frame_.empty(); }

private:
    struct Slot {
        std::int32_t trackingID = -1;
        std::int32_t path = 0;
        bool landed = false; // in the next frame for the first time
        int x = 0, y = 0, major = 0, minor = 0, pressure = 0;
    };
    struct Scale {
        float offset = 0;
        float factor = 0;
        float operator()(int value) const { return (static_cast<float>(value) - offset) * factor; }
    };

    void absolute(std::uint16_t code, int value);
    void key(std::uint16_t code, int value);
    bool report(double timestamp);
    void addExtraFingers(std::size_t reported, double timestamp);
    std::int32_t nextPath();

    Scale x_, y_, major_, minor_;
    std::vector<Slot> slots_;
    std::size_t slot_ = 0;
    int toolFingers_ = 0;                  // the finger count the tool buttons tell; 0 when none is down
    std::uint32_t tools_ = 0;              // which tool buttons are down, one bit per finger count
    std::vector<std::int32_t> extraPaths_; // paths of the fingers added at the centroid, in landing order
    std::int32_t lastPath_ = 0;
    std::int32_t frameNumber_ = 0;
    bool dropped_ = false; // events were lost: wait for the next report before trusting the state again
    std::vector<MTTouch> frame_;
    double timestamp_ = 0;
    bool delivered_ = false; // the last report produced a frame with contacts
};

} // namespace fw
