/*
 * Paints one frame of a gesture clip into an image of ClipStage's fixed size. It draws the canvas,
 * then the device body, then trails, ripples and the long-touch timer, and finally each
 * fingertip's hover outline and touch disc. This order puts each layer over the ones before it.
 * Every colour is a theme colour whose opacity comes from the moment's values through faded.
 */
#include "gestureclips/ClipPainter.h"

#include "ui/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace fw {
namespace {

QColor faded(QColor colour, double alpha) {
    // Clamping keeps the derived opacities valid, for instance a force press above 1 scaled by a
    // factor.
    colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

QPainterPath outline(const ClipStage& stage) {
    QPainterPath path;
    if (stage.device == DeviceKind::magicMouse) {
        const double w = stage.body.width();
        // The corner radii are half the width across and 0.62 of the width down; a 100-wide body
        // gets 50 and 62, rounding its ends into a pebble.
        path.addRoundedRect(stage.body, w / 2, w * 0.62);
    } else {
        path.addRoundedRect(stage.body, 14, 14);
    }
    return path;
}

// The device, lit from above, a shade darker while it is pressed down.
void paintDevice(QPainter& painter, const ClipStage& stage, const GestureMoment& moment) {
    const QPainterPath body = outline(stage);
    // A shadow: the same outline shifted 3 px down at 7% ink, painted under the body.
    painter.fillPath(body.translated(0, 3), faded(Theme::ink(), 0.07));
    QLinearGradient light(stage.body.topLeft(), stage.body.bottomLeft());
    light.setColorAt(0, Qt::white);
    light.setColorAt(1, QColor(0xf0, 0xf2, 0xf4));
    painter.fillPath(body, light);
    // Pressing darkens the body by up to 5% ink at a press of 1.
    painter.fillPath(body, faded(Theme::ink(), 0.05 * moment.press));
    if (moment.topEdge) {
        const QRectF top(stage.pixel(0, 1), stage.pixel(1, 0.75));
        painter.save();
        painter.setClipPath(body);
        // The band is grown 20 px out on the left, top and right and clipped to the body, so the
        // tint reaches the outline without spilling past it.
        painter.fillRect(top.adjusted(-20, -20, 20, 0), faded(Theme::sky(), 0.10));
        QPen edge(faded(Theme::sky(), 0.55), 1.5, Qt::DashLine);
        painter.setPen(edge);
        painter.drawLine(QPointF(stage.body.left(), top.bottom()), QPointF(stage.body.right(), top.bottom()));
        // Restoring the painter drops the clip, so the outline stroke below is not cut to the
        // body.
        painter.restore();
    }
    painter.setPen(QPen(faded(Theme::ink(), 0.28 + 0.2 * moment.press), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);
}

void paintTrails(QPainter& painter, const ClipStage& stage, const GestureMoment& moment) {
    for (const auto& trail : moment.trails) {
        // A pen 1.6 tip radii wide with round caps makes each trail read as a smear of the finger.
        QPen pen(faded(Theme::sky(), 0.16 * trail.strength), stage.tipRadius * 1.6, Qt::SolidLine,
                 Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(trail.from, trail.to);
    }
}

void paintRipples(QPainter& painter, const ClipStage& stage, const GestureMoment& moment) {
    painter.setBrush(Qt::NoBrush);
    for (const auto& ripple : moment.ripples) {
        painter.setPen(QPen(faded(Theme::sky(), 0.4 * (1 - ripple.age)), 1.5));
        // As a ripple's age goes from 0 to 1, its radius grows from 1.1 to 2.4 tip radii while its
        // opacity falls from 0.4 to 0.
        const double r = stage.tipRadius * (1.1 + 1.3 * ripple.age);
        painter.drawEllipse(ripple.at, r, r);
    }
}

// A finger about to land: a faint dashed outline where it will touch.
void paintHover(QPainter& painter, const ClipStage& stage, const Fingertip& tip) {
    if (tip.hover <= 0) {
        return;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faded(Theme::sky(), 0.45 * tip.hover), 1.5, Qt::DashLine));
    const double r = stage.tipRadius * 1.2;
    painter.drawEllipse(tip.at, r, r);
}

// A soft disc, widening a little as the finger lifts; pressed, a ring around it, and a force click's
// deeper press a second, wider ring in the warning colour.
void paintTip(QPainter& painter, const ClipStage& stage, const Fingertip& tip, double press) {
    if (tip.touch <= 0) {
        return;
    }
    // Full touch gives the plain tip radius; a touch of 0.5 gives 1.125 radii, so the disc widens
    // as the finger lifts.
    const double r = stage.tipRadius * (1 + 0.25 * (1 - tip.touch));
    QRadialGradient soft(tip.at, r);
    soft.setColorAt(0, faded(Theme::sky(), 0.95 * tip.touch));
    soft.setColorAt(0.75, faded(Theme::sky(), 0.85 * tip.touch));
    soft.setColorAt(1, faded(Theme::sky(), 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(soft);
    painter.drawEllipse(tip.at, r, r);
    if (press <= 0) {
        return;
    }
    painter.setBrush(Qt::NoBrush);
    // For presses up to 1 the ring shrinks toward the disc as it darkens. A press of 0.5 gives a
    // ring of 1.575 r; a press of 1 gives 1.35 r at 0.6 opacity.
    const double click = std::min(press, 1.0);
    painter.setPen(QPen(faded(Theme::ink2(), 0.6 * click * tip.touch), 2));
    const double ring = r * (1.8 - 0.45 * click);
    painter.drawEllipse(tip.at, ring, ring);
    if (press > 1) {
        // Only a press above 1 reaches this point. A press of 1.5 gives deeper = 0.5, a 2.5 px pen
        // and a ring 0.15 r wider.
        const double deeper = press - 1;
        painter.setPen(QPen(faded(Theme::tangerine(), 0.9 * tip.touch), 1.5 + 2 * deeper));
        painter.drawEllipse(tip.at, ring + 0.3 * r * deeper, ring + 0.3 * r * deeper);
    }
}

// A long touch's timer runs round the resting fingers; once it has run out the ring stays whole.
void paintHold(QPainter& painter, const ClipStage& stage, const GestureMoment& moment) {
    if (!moment.hold || moment.tips.empty()) {
        return;
    }
    QPointF centre;
    for (const auto& tip : moment.tips) {
        centre += tip.at;
    }
    // The ring is centred on the mean of the fingertips. Its radius reaches the farthest tip plus
    // 2.2 tip radii.
    centre /= static_cast<double>(moment.tips.size());
    double reach = 0;
    for (const auto& tip : moment.tips) {
        reach = std::max(reach, std::hypot(tip.at.x() - centre.x(), tip.at.y() - centre.y()));
    }
    const double r = reach + stage.tipRadius * 2.2;
    // The timer's opacity follows the first fingertip's touch alone.
    const double touch = moment.tips.front().touch;
    const double done = std::min(*moment.hold, 1.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faded(Theme::ink(), 0.1 * touch), 3));
    painter.drawEllipse(centre, r, r);
    painter.setPen(QPen(faded(Theme::tangerine(), 0.9 * touch), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt measures angles in sixteenths of a degree, and a negative span runs clockwise. The arc
    // starts at the top, and a hold of 0.25 sweeps −1440, a quarter turn.
    painter.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90 * 16,
                    static_cast<int>(-done * 360 * 16));
    if (*moment.hold >= 1) {
        // Past 1, the pulse grows from 0 to 1 as the hold goes from 1 to 1.5; its ring moves 10 px
        // out while fading away.
        const double pulse = std::min((*moment.hold - 1) * 2, 1.0);
        painter.setPen(QPen(faded(Theme::tangerine(), 0.5 * (1 - pulse) * touch), 2));
        painter.drawEllipse(centre, r + 10 * pulse, r + 10 * pulse);
    }
}

} // namespace

QImage paintClipFrame(const ClipStage& stage, const GestureMoment& moment) {
    // The format has no alpha, and the canvas fill underlies every layer.
    QImage image(ClipStage::width, ClipStage::height, QImage::Format_RGB888);
    image.fill(Theme::canvas());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintDevice(painter, stage, moment);
    paintTrails(painter, stage, moment);
    paintRipples(painter, stage, moment);
    paintHold(painter, stage, moment);
    // Each fingertip's hover and disc are drawn together, so later fingertips lie over earlier
    // ones.
    for (const auto& tip : moment.tips) {
        paintHover(painter, stage, tip);
        paintTip(painter, stage, tip, moment.press);
    }
    return image;
}

} // namespace fw
