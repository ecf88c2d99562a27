#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace fw {

// What a person tabbing through `sheet` meets: from the control that holds the focus when it opens, each
// control Tab brings the focus to, named by its object name (its class's where it has none). The sheet is
// made the active window first, as a shown sheet is.
inline std::vector<std::string> tabWalk(QWidget& sheet, int presses) {
    QApplication::setActiveWindow(&sheet);
    if (!QTest::qWaitForWindowActive(&sheet)) {
        return {"<the sheet never became active>"};
    }
    const auto name = [](const QWidget* focus) {
        if (focus == nullptr) {
            return std::string("<none>");
        }
        const QString own = focus->objectName();
        return (own.isEmpty() ? QString::fromLatin1(focus->metaObject()->className()) : own).toStdString();
    };
    std::vector<std::string> names{name(QApplication::focusWidget())};
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &sheet, Qt::Key_Tab);
        names.push_back(name(QApplication::focusWidget()));
    }
    return names;
}

} // namespace fw
