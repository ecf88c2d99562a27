#include "app/settings/SettingsWindow.h"

#include "app/WindowMenuBars.h"
#include "app/settings/SettingsView.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace fw {

SettingsWindow::SettingsWindow(SettingsView& content, const WindowMenuBars* menuBars,
                               std::function<void()> closed)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
    , closed_(std::move(closed)) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(QStringLiteral("Fernwright"));
    setPalette(content.palette());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    if (menuBars) {
        column->setMenuBar(menuBars->menuBarFor(*this));
    }
    column->addWidget(&content);
}

void SettingsWindow::fitContent() {
    layout()->activate();
    adjustSize();
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closed_) {
        closed_();
    }
}

} // namespace fw
