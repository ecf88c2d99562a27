/*
 * Turns the generic evdev posting calls into writes on two virtual devices: keys and lifts go
 * through the input relay's posting, and buttons and absolute moves go to the program's own
 * pointer. Each post runs inside one relay post. The layout is read once per post, so every move
 * within it scales against the same bounds; without a layout, moves fail and placesPointer says
 * so.
 */
#include "platform/linux/uinput/UinputOutput.h"

#include "platform/linux/uinput/OwnInputDevices.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fw {

int pointerAxisValue(double coordinate, double origin, double extent) {
    // Also catches a NaN extent, since every comparison with NaN is false; a zero or negative span
    // would divide by zero or flip the axis.
    if (!(extent > 0)) {
        return 0;
    }
    // The desktop scales a value v to v * extent / (maximum + 1) pixels: aim at the middle of the pixel.
    const double steps = kOwnPointerAxisSteps;
    // For example, with 1000 steps over 500 pixels from origin 0, coordinate 10.7 floors to pixel
    // 10, and its middle 10.5 gives value 21, which scales back to 21 * 500 / 1000 = 10.5, inside
    // pixel 10.
    const double value = std::floor((std::floor(coordinate - origin) + 0.5) * steps / extent);
    // Clamped into 0..steps-1, so a point left of or past the layout pins to its edge.
    return static_cast<int>(std::clamp(value, 0.0, steps - 1));
}

class UinputOutput::RelayPosting final : public EvdevOutput::Posting {
public:
    RelayPosting(InputRelay::Posting& keys, InputSink& pointer, std::optional<Rect> layout)
        : keys_(keys)
        , pointer_(pointer)
        , layout_(layout) {}

    std::set<std::uint16_t> liftable() const override { return keys_.heldByDevices(); }
    bool key(std::uint16_t code, bool down) override { return keys_.key(code, down); }
    bool lift(std::uint16_t code, bool down) override { return keys_.lift(code, down); }
    bool button(std::uint16_t code, bool down) override {
        return report({inputEvent(EV_KEY, code, down ? 1 : 0)});
    }
    bool move(Point to) override {
        return layout_ &&
               report(
                   {inputEvent(EV_ABS, ABS_X, pointerAxisValue(to.x, layout_->minX(), layout_->width())),
                    inputEvent(EV_ABS, ABS_Y, pointerAxisValue(to.y, layout_->minY(), layout_->height()))});
    }
    bool placesPointer() const override { return layout_.has_value(); }

private:
    bool report(std::vector<input_event> events) {
        // Each report ends with SYN_REPORT so the desktop takes the X and Y change, or the button,
        // as one event.
        events.push_back(inputEvent(EV_SYN, SYN_REPORT, 0));
        return pointer_.write(events);
    }

    InputRelay::Posting& keys_;
    InputSink& pointer_;
    const std::optional<Rect> layout_;
};

UinputOutput::UinputOutput(InputRelay& relay, InputSink& pointer, LayoutBounds layout)
    : relay_(relay)
    , pointer_(pointer)
    , layout_(std::move(layout)) {}

bool UinputOutput::post(const std::function<bool(Posting&)>& post) {
    return relay_.post([&](InputRelay::Posting& keys) {
        // layout_ is asked once, inside the relay's post, so the pointer's bounds stay fixed for
        // everything this one post does.
        RelayPosting posting(keys, pointer_, layout_());
        return post(posting);
    });
}

} // namespace fw
