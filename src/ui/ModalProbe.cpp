#include "ui/ModalProbe.h"

#include "log/EventLog.h"
#include "ui/ActivationPolicy.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace fw {

namespace {

const char* text(bool value) {
    return value ? "true" : "false";
}

bool appActive() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

ModalProbe::ModalProbe(QWidget& window, EventLog& log)
    : window_(&window)
    , log_(log) {
    window.installEventFilter(this);
    if (QWindow* handle = window.windowHandle()) {
        handle->installEventFilter(this);
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            report("app didResignActive");
        }
    });
}

std::string ModalProbe::stateLine(const QWidget* window) {
    const bool visible = window != nullptr && window->isVisible();
    const bool key = window != nullptr && window->isActiveWindow();
    return std::string("vis=") + text(visible) + " key=" + text(key) + " appActive=" + text(appActive()) +
           " policy=" + std::to_string(static_cast<int>(ActivationPolicy::current()));
}

bool ModalProbe::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.data()) {
        switch (event->type()) {
        case QEvent::WindowDeactivate:
            report("didResignKey");
            break;
        case QEvent::WindowActivate:
            report("didBecomeKey");
            break;
        case QEvent::Close:
            report("willClose");
            break;
        case QEvent::WindowStateChange:
            if (window_->isMinimized()) {
                report("didMiniaturize");
            }
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::Expose) {
        // Shown, covered or uncovered: the window system tells the native window, not the widget.
        report("occlusionChange");
    }
    return false;
}

void ModalProbe::report(const char* label) {
    log_.append(std::string("[modal] ⚑ ") + label + " " + stateLine(window_.data()));
}

} // namespace fw
