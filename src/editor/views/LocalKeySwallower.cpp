#include "editor/views/LocalKeySwallower.h"

#include <QCoreApplication>
#include <QEvent>

namespace fw {

std::shared_ptr<void> LocalKeySwallower::swallow() {
    auto filter = std::make_shared<LocalKeySwallower>();
    // A filter that is destroyed leaves the application's list by itself.
    QCoreApplication::instance()->installEventFilter(filter.get());
    return filter;
}

bool LocalKeySwallower::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, a key counts as the focus widget's own, so no shortcut fires; its press is then eaten.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace fw
