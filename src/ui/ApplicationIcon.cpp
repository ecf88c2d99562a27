#include "ui/ApplicationIcon.h"

#include "ui/ActivationPolicy.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace fw {
namespace {

ApplicationIcon* sharedIcon = nullptr;

} // namespace

ApplicationIcon::ApplicationIcon(std::function<QIcon()> make)
    : make_(std::move(make)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { set(); });
}

ApplicationIcon::~ApplicationIcon() {
    if (sharedIcon == this) {
        sharedIcon = nullptr;
    }
}

void ApplicationIcon::setShared(ApplicationIcon* icon) {
    sharedIcon = icon;
}

QIcon ApplicationIcon::icon() {
    if (sharedIcon != nullptr) {
        sharedIcon->set();
    }
    return QApplication::windowIcon();
}

void ApplicationIcon::setAfter(std::chrono::milliseconds delay) {
    if (set_) {
        return;
    }
    if (ActivationPolicy::current() == ActivationPolicy::regular) {
        set();
        return;
    }
    qApp->installEventFilter(this);
    timer_.start(delay);
}

bool ApplicationIcon::eventFilter(QObject* watched, QEvent* event) {
    // A window's show event comes before it is mapped, so it shows with the icon from the start. The tray's
    // window, which goes in once the launch is over, bypasses the window manager and never shows the icon.
    if (event->type() != QEvent::Show || !watched->isWidgetType()) {
        return false;
    }
    const auto* window = static_cast<QWidget*>(watched);
    if (window->isWindow() && !window->windowFlags().testFlag(Qt::BypassWindowManagerHint)) {
        set();
    }
    return false;
}

void ApplicationIcon::set() {
    if (set_) {
        return;
    }
    set_ = true;
    timer_.stop();
    qApp->removeEventFilter(this);
    QApplication::setWindowIcon(make_());
}

} // namespace fw
