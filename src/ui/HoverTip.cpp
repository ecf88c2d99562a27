#include "ui/HoverTip.h"

#include "ui/TipWindow.h"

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
    switch (event->type()) {
    case QEvent::Enter:
        TipWindow::shared().show(text_, *static_cast<QWidget*>(watched));
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        TipWindow::shared().hide();
        break;
    default:
        break;
    }
    return false;
}

} // namespace fw
