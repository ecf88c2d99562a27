#include "ui/TipWindow.h"

#include "ui/Theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>

namespace fw {

namespace {

constexpr double textWidth = TipWindow::width - 2 * TipWindow::horizontalPadding;

// Override-redirect on X11 like every tooltip, so no window manager places, decorates or focuses it.
constexpr Qt::WindowFlags tipFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                     Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                                     Qt::NoDropShadowWindowHint;

// Line breaks inside the text start a new line; the layout only knows the Unicode line separator.
QString lines(QString text) {
    text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    text.replace(QChar(u'\n'), QChar(QChar::LineSeparator));
    return text;
}

// The text wrapped at the tip's width, left-aligned, on the ink rounded rectangle. Always the tip's full
// width, whatever the length of the text; as tall as its lines.
class TipPanel final : public QWidget {
public:
    // Of the window it explains, as a Wayland compositor shows a tooltip only as a popup of a window of its
    // program: without one it became a window of its own, which the compositor placed, stacked and focused
    // like any other.
    TipPanel(const QString& text, QWidget& window)
        : QWidget(&window, tipFlags)
        , layout_(lines(text), Theme::fontSmall()) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_DeleteOnClose);
        setFocusPolicy(Qt::NoFocus);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        double height = 0;
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(textWidth);
            line.setPosition({0, height});
            height += line.height();
        }
        layout_.endLayout();
        setFixedSize(static_cast<int>(TipWindow::width),
                     static_cast<int>(std::ceil(height + 2 * TipWindow::verticalPadding)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::ink());
        painter.drawRoundedRect(QRectF(rect()), TipWindow::cornerRadius, TipWindow::cornerRadius);
        painter.setPen(Theme::mint());
        layout_.draw(&painter, {TipWindow::horizontalPadding, TipWindow::verticalPadding});
    }

private:
    QTextLayout layout_;
};

// The usable area of the anchor's screen in the coordinates the anchor maps to; none where the two do not
// share them. A Wayland client never learns where its windows are: Qt gives each its own origin while the
// screens keep the compositor's, so kept off a second screen's sides the tip landed far from its anchor.
// There the compositor keeps the tip on screen itself, as it does every popup.
std::optional<QRectF> usableArea(const QWidget& anchor) {
    const QScreen* screen = anchor.window()->screen();
    if (!screen || QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return std::nullopt;
    }
    return QRectF(screen->availableGeometry());
}

} // namespace

TipWindow& TipWindow::shared() {
    static TipWindow tips;
    return tips;
}

void TipWindow::show(const QString& text, QWidget& anchor) {
    hide();
    if (!anchor.isVisible()) {
        return;
    }
    auto* panel = new TipPanel(text, *anchor.window());
    const QRectF area(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    panel->move(place(area, panel->size(), usableArea(anchor)).toPoint());
    // A tip whose anchor goes away goes with it.
    QObject::connect(&anchor, &QObject::destroyed, panel, [this] { hide(); });
    panel->show();
    panel_ = panel;
}

void TipWindow::hide() {
    if (panel_) {
        panel_->close(); // deletes it
        panel_ = nullptr;
    }
}

QPointF TipWindow::place(const QRectF& anchor, const QSizeF& tip, const std::optional<QRectF>& usable) {
    double x = anchor.center().x() - tip.width() / 2;
    double y = anchor.top() - gap - tip.height();
    if (usable) {
        // The left margin wins when the tip is wider than the screen.
        x = std::max(usable->left() + screenMargin,
                     std::min(x, usable->right() - tip.width() - screenMargin));
        if (y < usable->top()) {
            y = anchor.bottom() + gap;
        }
    }
    return {x, y};
}

} // namespace fw
