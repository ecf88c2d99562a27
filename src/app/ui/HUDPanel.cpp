#include "app/ui/HUDPanel.h"

#include "app/ui/ScreenPixels.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>
#include <cmath>

namespace fw {

namespace {

// Override-redirect on X11: no window manager decides where it goes, which desktop it belongs to or whether
// it may be raised, so it shows on every desktop, above the other windows, outside the taskbar.
constexpr Qt::WindowFlags panelFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                       Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                                       Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint;

int whole(double points) {
    return static_cast<int>(std::lround(points));
}

} // namespace

Size HUDPanel::fittedSize(const HUDContentView& content) {
    const QSizeF size = HUDCard::fittedSize(content);
    return {size.width(), size.height()};
}

void HUDPanel::present(const HUDContentView& content, const Rect& frame) {
    auto window = std::make_unique<HUDCard>(content, nullptr, panelFlags);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_TransparentForMouseEvents);
    window->setFocusPolicy(Qt::NoFocus);
    // The card takes the frame; its shadow lies around it.
    const QRectF pixels(frame.minX(), frame.minY(), frame.width(), frame.height());
    QScreen* screen = screenAtPixel(pixels.center());
    const QRect card = screen != nullptr ? fromScreenPixels(pixels, *screen) : pixels.toRect();
    if (screen != nullptr) {
        // Placed by its own screen's ratio even where the card lies in a gap between screens in Qt's
        // coordinates.
        window->setScreen(screen);
    }
    const int margin = HUDCard::shadowMargin;
    window->setGeometry(card.adjusted(-margin, -margin, margin, margin));
    if (!composited_()) {
        // Without a compositor the clear corners and the shadow would show black.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(margin, margin), QSizeF(card.size())), content.cornerRadius,
                             content.cornerRadius);
        window->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    window_ = std::move(window);
    window_->show();
}

void HUDPanel::fadeOut(double seconds) {
    if (!window_) {
        return;
    }
    // Owned by the window, so dismissing the window stops it.
    auto* fade = new QPropertyAnimation(window_.get(), "windowOpacity", window_.get());
    fade->setDuration(whole(seconds * 1000));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void HUDPanel::dismiss() {
    window_.reset();
}

std::optional<Rect> HUDPanel::mainScreen() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    const QRectF area = toScreenPixels(screen->availableGeometry(), *screen);
    return Rect(area.x(), area.y(), area.width(), area.height());
}

double HUDPanel::pixelsPerPoint(const Rect& screen) const {
    const QScreen* shown = screenAtPixel(QPointF(screen.midX(), screen.midY()));
    return shown != nullptr ? shown->devicePixelRatio() : 1;
}

} // namespace fw
