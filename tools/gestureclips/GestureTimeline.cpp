#include "gestureclips/GestureTimeline.h"

#include "gestureclips/HandLayout.h"

#include <cmath>
#include <map>

namespace fw {
namespace {

// Eases from 0 before `from` to 1 after `to`.
double ramp(double t, double from, double to) {
    if (t <= from) {
        return 0;
    }
    if (t >= to) {
        return 1;
    }
    const double x = (t - from) / (to - from);
    return x * x * (3 - 2 * x);
}

// How a finger lands at `land`, touches and lifts at `lift`, and hovers just before it lands.
struct Contact {
    double land = 0;
    double lift = 0;

    double touch(double t) const { return ramp(t, land, land + 0.06) * (1 - ramp(t, lift, lift + 0.2)); }
    double hover(double t) const {
        return ramp(t, land - 0.35, land - 0.15) * (1 - ramp(t, land - 0.02, land + 0.04));
    }
    // A tap's ring, widening from where the finger lifted.
    std::optional<double> rippleAge(double t) const {
        constexpr double lasts = 0.45;
        return t >= lift && t <= lift + lasts ? std::optional<double>((t - lift) / lasts) : std::nullopt;
    }
};

void addHand(GestureMoment& moment, const std::vector<QPointF>& offsets, QPointF centre,
             const Contact& contact, double t) {
    for (const auto& offset : offsets) {
        moment.tips.push_back({centre + offset, contact.touch(t), contact.hover(t)});
        if (const auto age = contact.rippleAge(t)) {
            moment.ripples.push_back({centre + offset, *age});
        }
    }
}

struct Gesture {
    const ClipStage& stage;
    int fingers = 0;
    const FieldValues& values;
};

using Timeline = tl::expected<GestureTimeline, std::string>;

// Fingers land, travel a third of the surface (about three times the 0.12 of a trackpad's or the 0.10 of a
// mouse's default threshold) along one axis and lift.
Timeline swipe(const Gesture& g) {
    static const std::map<std::string, QPointF> directions{
        {"up", {0, -1}}, {"down", {0, 1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
    const auto found = directions.find(stringValue(g.values, "direction").value_or(""));
    if (found == directions.end()) {
        return tl::unexpected(std::string("no swipe direction"));
    }
    const QPointF way = found->second;
    const double fraction = g.stage.device == DeviceKind::magicMouse ? 0.3 : 0.36;
    const double travel = fraction * (way.x() != 0 ? g.stage.surface.width() : g.stage.surface.height());
    const QPointF start = g.stage.centre() - way * travel / 2;
    const auto hand = HandLayout::relaxed(g.fingers, g.stage.fingerSpacing);
    const Contact contact{0.35, 1.6};
    return GestureTimeline{g.stage, 2.4, [=](double t) {
                               GestureMoment moment;
                               const QPointF now = start + way * travel * ramp(t, 0.65, 1.45);
                               addHand(moment, hand, now, contact, t);
                               for (const auto& offset : hand) {
                                   moment.trails.push_back({start + offset, now + offset, contact.touch(t)});
                               }
                               return moment;
                           }};
}

// Down and up again within the recogniser's 0.3 seconds, without moving.
GestureTimeline tap(const ClipStage& stage, const std::vector<QPointF>& hand, QPointF where, bool topEdge) {
    const Contact contact{0.55, 0.75};
    return GestureTimeline{
        stage, 2.0, [=](double t) {
            GestureMoment moment;
            moment.topEdge = topEdge;
            // Above the surface the fingers come in from beyond its top edge.
            const double above = topEdge ? (1 - ramp(t, 0.1, 0.5)) * (where.y() - stage.body.top() + 30) : 0;
            addHand(moment, hand, where - QPointF(0, above), contact, t);
            return moment;
        }};
}

Timeline plainTap(const Gesture& g) {
    return tap(g.stage, HandLayout::relaxed(g.fingers, g.stage.fingerSpacing), g.stage.centre(), false);
}

// A tap whose fingers' centre lies well inside the top quarter, above the default edge of 0.75.
Timeline touchTop(const Gesture& g) {
    return tap(g.stage, HandLayout::row(g.fingers, g.stage.fingerSpacing), g.stage.pixel(0.5, 0.87), true);
}

// The resting fingers land first; half a second later one more lands beside them, or between them, and
// lifts within 0.15 seconds, well inside the recogniser's 0.3.
Timeline tipTap(const Gesture& g) {
    const std::string side = stringValue(g.values, "side").value_or("");
    const int n = g.fingers;
    int tapping = 0;
    double outward = 0;
    if (side == "left") {
        outward = -0.3;
    } else if (side == "right") {
        tapping = n - 1;
        outward = 0.3;
    } else if (side == "middle" && n >= 3) {
        tapping = n / 2;
    } else {
        return tl::unexpected("no tip-tap side '" + side + "' for " + std::to_string(n) + " fingers");
    }
    auto resting = HandLayout::row(n, g.stage.fingerSpacing);
    const std::vector<QPointF> tapper{resting[static_cast<std::size_t>(tapping)] +
                                      QPointF(outward * g.stage.fingerSpacing, 0)};
    resting.erase(resting.begin() + tapping);
    const QPointF centre = g.stage.centre();
    return GestureTimeline{g.stage, 2.5, [=](double t) {
                               GestureMoment moment;
                               addHand(moment, resting, centre, Contact{0.35, 1.9}, t);
                               addHand(moment, tapper, centre, Contact{0.9, 1.05}, t);
                               return moment;
                           }};
}

// Resting fingers press the surface down; a force click presses on, deeper.
Timeline press(const Gesture& g, bool force) {
    const auto hand = HandLayout::relaxed(g.fingers, g.stage.fingerSpacing);
    const Contact contact{0.35, force ? 1.9 : 1.6};
    const double release = force ? 1.6 : 1.3;
    const QPointF centre = g.stage.centre();
    return GestureTimeline{g.stage, force ? 2.6 : 2.3, [=](double t) {
                               GestureMoment moment;
                               addHand(moment, hand, centre, contact, t);
                               const double deeper = force ? ramp(t, 1.05, 1.35) : 0;
                               moment.press =
                                   (ramp(t, 0.75, 0.83) + deeper) * (1 - ramp(t, release, release + 0.1));
                               return moment;
                           }};
}

// The fingers close to 40 % of their spread (the recogniser fires at 70 %), or open to 220 % (it fires at
// 130 %), around a still centre.
Timeline pinch(const Gesture& g, bool out) {
    const double wide = g.stage.device == DeviceKind::magicMouse ? 36 : 50;
    const double from = out ? 0.5 * wide : wide;
    const double to = out ? 1.1 * wide : 0.4 * wide;
    const int n = g.fingers;
    const QPointF centre = g.stage.centre();
    return GestureTimeline{g.stage, 2.3, [=](double t) {
                               GestureMoment moment;
                               const double radius = from + (to - from) * ramp(t, 0.65, 1.35);
                               addHand(moment, HandLayout::ring(n, radius), centre, Contact{0.35, 1.55}, t);
                               return moment;
                           }};
}

// The fingers stay still while the default half-second hold runs out, and well past it.
Timeline longTouch(const Gesture& g) {
    const auto hand = HandLayout::relaxed(g.fingers, g.stage.fingerSpacing);
    const Contact contact{0.35, 1.9};
    const QPointF centre = g.stage.centre();
    return GestureTimeline{g.stage, 2.5, [=](double t) {
                               GestureMoment moment;
                               addHand(moment, hand, centre, contact, t);
                               if (contact.touch(t) > 0 && t > 0.45) {
                                   moment.hold = (t - 0.45) / 0.5;
                               }
                               return moment;
                           }};
}

using Builder = std::function<Timeline(const Gesture&)>;

const std::map<std::string, Builder, std::less<>>& builders() {
    static const std::map<std::string, Builder, std::less<>> all{
        {"gesture", swipe},
        {"tipTap", tipTap},
        {"tap", plainTap},
        {"click", [](const Gesture& g) { return press(g, false); }},
        {"forceClick", [](const Gesture& g) { return press(g, true); }},
        {"pinch", [](const Gesture& g) { return pinch(g, false); }},
        {"pinchOut", [](const Gesture& g) { return pinch(g, true); }},
        {"longTouch", longTouch},
        {"touchTop", touchTop},
    };
    return all;
}

} // namespace

int GestureTimeline::frameCount() const {
    return static_cast<int>(std::lround(seconds * ClipStage::framesPerSecond));
}

Timeline timelineFor(const ClipRequest& request) {
    const auto builder = builders().find(request.kindId);
    if (builder == builders().end()) {
        return tl::unexpected(request.name + ": no drawing for the trigger kind '" + request.kindId + "'");
    }
    const auto fingers = intValue(request.values, "fingers");
    if (!fingers || *fingers < 1 || *fingers > 5) {
        return tl::unexpected(request.name + ": no drawing for that many fingers");
    }
    const DeviceKind device =
        stringValue(request.values, "device") == "magicMouse" ? DeviceKind::magicMouse : DeviceKind::trackpad;
    const ClipStage stage = ClipStage::of(device);
    auto timeline = builder->second(Gesture{stage, static_cast<int>(*fingers), request.values});
    if (!timeline) {
        return tl::unexpected(request.name + ": " + timeline.error());
    }
    return timeline;
}

} // namespace fw
