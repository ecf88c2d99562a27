#include "ui/MenuBarScreen.h"

#include "ui/WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

namespace fw {

QScreen* menuBarScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->geometry().topLeft() == QPoint(0, 0)) {
            return screen;
        }
    }
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        return primary;
    }
    return screens.isEmpty() ? nullptr : screens.front();
}

namespace {

bool framed(const QWidget& window) {
    return window.frameGeometry().size() != window.size();
}

// Until the window manager has framed the window, a move may place the window itself, the frame then
// coming around it with its title bar above (openbox and metacity put the frame's corner there instead);
// once framed, the frame is what moves.
QPoint frameAbove(const QWidget& window) {
    return framed(window) ? QPoint()
                          : QPoint(windowFrameAllowance.width() / 2,
                                   windowFrameAllowance.height() - windowFrameAllowance.width() / 2);
}

// A window first shown is centred by its own size: how much the window manager's frame adds is known only
// once it has framed the window, and the frame then hangs off-centre by half its title bar. This centres
// the window once more as soon as the frame is known, before its first paint, and goes with the window
// hidden again unframed (a desktop without a window manager frames nothing).
class CentredWhenFramed final : public QObject {
public:
    CentredWhenFramed(QWidget& window, std::function<void()> centre)
        : QObject(&window)
        , centre_(std::move(centre)) {
        delete window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
        setObjectName(name);
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool placed = type == QEvent::Move || type == QEvent::Resize;
        if (!done_ && (type == QEvent::Hide || (placed && framed(static_cast<QWidget&>(*watched))))) {
            done_ = true;
            if (placed) {
                centre_();
            }
            deleteLater();
        }
        return false;
    }

private:
    static inline const QString name = QStringLiteral("centredWhenFramed");
    std::function<void()> centre_;
    bool done_ = false;
};

void centreAgainWhenFramed(QWidget& window, std::function<void()> centre) {
    if (!framed(window)) {
        new CentredWhenFramed(window, std::move(centre));
    }
}

} // namespace

void centerOnMenuBarScreen(QWidget& window) {
    const QScreen* screen = menuBarScreen();
    if (!screen) {
        return;
    }
    const QRect usable = screen->availableGeometry();
    window.move(centredPlace(usable, usable, window.frameGeometry().size(), frameAbove(window)));
    centreAgainWhenFramed(window, [&window] { centerOnMenuBarScreen(window); });
}

void centerOver(QWidget& window, const QWidget& over) {
    const QScreen* screen = over.screen();
    if (!screen) {
        return;
    }
    window.move(centredPlace(screen->availableGeometry(), over.frameGeometry(), window.frameGeometry().size(),
                             frameAbove(window)));
    centreAgainWhenFramed(window, [&window, stillOver = QPointer<const QWidget>(&over)] {
        if (stillOver) {
            centerOver(window, *stillOver);
        }
    });
}

QPoint centredPlace(const QRect& usable, const QRect& over, const QSize& size, const QPoint& above) {
    const QPointF centred = QRectF(over).center() - QPointF(size.width() * 0.5, size.height() * 0.5);
    const int x = std::min(static_cast<int>(std::lround(centred.x())),
                           usable.left() + usable.width() - size.width() + above.x());
    const int y = std::min(static_cast<int>(std::lround(centred.y())),
                           usable.top() + usable.height() - size.height() + above.y());
    return {std::max(usable.left() + above.x(), x), std::max(usable.top() + above.y(), y)};
}

} // namespace fw
