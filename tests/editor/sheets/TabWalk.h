#pragma once

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace fw {

// A control by its object name, its class's where it has none.
inline std::string objectNameOf(const QWidget& control) {
    const QString own = control.objectName();
    return (own.isEmpty() ? QString::fromLatin1(control.metaObject()->className()) : own).toStdString();
}

// A control by the name a screen reader says.
inline std::string accessibleNameOf(const QWidget& control) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&control));
    return spoken != nullptr ? spoken->text(QAccessible::Name).toStdString() : "<not accessible>";
}

// What a person tabbing through `sheet` meets: from the control that holds the focus when it opens, each
// control Tab brings the focus to, named by `nameOf`. The sheet is made the active window first, as a shown
// sheet is.
inline std::vector<std::string>
tabWalk(QWidget& sheet, int presses,
        const std::function<std::string(const QWidget&)>& nameOf = objectNameOf) {
    QApplication::setActiveWindow(&sheet);
    if (!QTest::qWaitForWindowActive(&sheet)) {
        return {"<the sheet never became active>"};
    }
    const auto name = [&](const QWidget* focus) {
        return focus == nullptr ? std::string("<none>") : nameOf(*focus);
    };
    std::vector<std::string> names{name(QApplication::focusWidget())};
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &sheet, Qt::Key_Tab);
        names.push_back(name(QApplication::focusWidget()));
    }
    return names;
}

} // namespace fw
