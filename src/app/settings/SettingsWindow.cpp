#include "app/settings/SettingsWindow.h"

#include "app/WindowMenuBars.h"
#include "app/settings/LogPane.h"
#include "app/settings/SettingsView.h"
#include "ui/WindowFrame.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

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
    // A preferences window that ignores Escape feels stuck; closing only hides it, so nothing is lost.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void SettingsWindow::fitContent() {
    layout()->activate();
    adjustSize();
    auto* log = findChild<QWidget*>(QStringLiteral("logPane"));
    const QScreen* shownOn = screen();
    if (log == nullptr || !log->isVisibleTo(this) || shownOn == nullptr) {
        return;
    }
    // Measured from the log's height now, so that a window already fitted to a short screen can grow back.
    const int fullWindowHeight = height() - log->minimumHeight() + LogPane::fullHeight;
    const int fitting = logHeightFor(fullWindowHeight, shownOn->availableGeometry().height());
    if (fitting != log->minimumHeight()) {
        log->setFixedHeight(fitting);
        layout()->activate();
        adjustSize();
    }
}

int SettingsWindow::logHeightFor(int fullWindowHeight, int availableHeight) {
    const int overflow = fullWindowHeight + windowFrameAllowance.height() - availableHeight;
    return std::clamp(LogPane::fullHeight - overflow, LogPane::shortestHeight, LogPane::fullHeight);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closed_) {
        closed_();
    }
}

} // namespace fw
