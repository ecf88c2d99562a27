#include "ui/ReturnPressesButton.h"

#include "ui/FocusRing.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>

namespace fw {

namespace {

bool isReturn(const QKeyEvent& key) {
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

// The focused button the key is delivered to, if Return is its to take.
QAbstractButton* pressedButton(QObject* watched) {
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // Only a focus the keyboard brought, which shows its ring: one that landed on a button as its window
    // opened, or that a click left there, is none the person chose. A button that holds a state (a checkbox,
    // a switch, a segment) flips with Space only. In both cases Return means the window's default.
    if (button == nullptr || !FocusRing::shows(*button) || !button->isEnabled() || button->isCheckable()) {
        return nullptr;
    }
    return button;
}

} // namespace

ReturnPressesButton::ReturnPressesButton() {
    // A filter that is destroyed leaves the application's list by itself.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ReturnPressesButton::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return false;
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    QAbstractButton* button = isReturn(key) ? pressedButton(watched) : nullptr;
    if (button == nullptr) {
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Accepted, the key is the button's own: a window's Return shortcut for its default button waits.
        event->accept();
        return true;
    }
    // Held down, the key presses once, not once for each repeat.
    if (!key.isAutoRepeat()) {
        button->click();
    }
    return true;
}

} // namespace fw
