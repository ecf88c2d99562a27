#pragma once

#include <QPointF>
#include <optional>
#include <vector>

namespace fw {

// One fingertip at one moment of a clip, in the clip's pixels.
struct Fingertip {
    QPointF at;
    double touch = 0; // 1 resting on the surface; rises as it lands and falls as it lifts
    double hover = 0; // how plainly a finger just above the surface, about to land, shows
};

// The ring a tapping finger leaves as it lifts; age runs from 0 to 1 while it widens and fades.
struct Ripple {
    QPointF at;
    double age = 0;
};

// The path a swiping fingertip has covered so far.
struct Trail {
    QPointF from, to;
    double strength = 0;
};

// Everything a frame shows besides the device.
struct GestureMoment {
    std::vector<Fingertip> tips;
    std::vector<Ripple> ripples;
    std::vector<Trail> trails;
    double press = 0;           // 0 resting, 1 a click, up to 2 a force click's deeper press
    std::optional<double> hold; // a long touch's timer: 0 to 1 while it runs, at least 1 once it has fired
    bool topEdge = false;       // the top region of the surface is marked
};

} // namespace fw
