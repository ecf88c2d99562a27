#include "ui/HoverTip.h"

#include "ui/TipWindow.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace fw {

HoverTip& HoverTip::attach(QWidget& view, QString text) {
    return *new HoverTip(view, std::move(text));
}

HoverTip::HoverTip(QWidget& view, QString text)
    : QObject(&view)
    , text_(std::move(text)) {
    view.installEventFilter(this);
}

bool HoverTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent()) {
        return false;
    }
    auto& view = *static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Enter:
        // Another window of the program in front covers this one: the pointer only seems to be here, as
        // Qt works out where it is from the last spot it was seen at when something under it changes.
        if (const QWidget* active = QApplication::activeWindow(); active && active != view.window()) {
            break;
        }
        TipWindow::shared().show(text_, view);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        TipWindow::shared().hide();
        break;
    default:
        break;
    }
    return false;
}

} // namespace fw
