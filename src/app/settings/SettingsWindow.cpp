#include "app/settings/SettingsWindow.h"

#include "app/WindowMenuBars.h"
#include "app/settings/LogPane.h"
#include "app/settings/SettingsView.h"
#include "ui/FittedScrollArea.h"
#include "ui/SettleLayouts.h"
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
    , content_(content)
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
    if (const QScreen* shownOn = screen()) {
        fitTo(shownOn->availableGeometry().height());
    } else {
        settleLayouts(*this);
        adjustSize();
    }
}

void SettingsWindow::fitTo(int availableHeight) {
    // The sections lay themselves out apart from the window: lines listed since they last did are measured
    // with them.
    settleLayouts(*this);
    adjustSize();
    FittedScrollArea& form = content_.form();
    // Measured with the sections whole and the log at its full height, so that a window already fitted to
    // a short screen can grow back.
    int formHeight = form.contentHeight();
    int windowHeight = height() - form.height() + formHeight;
    auto* log = findChild<QWidget*>(QStringLiteral("logPane"));
    if (log != nullptr && log->isVisibleTo(this)) {
        const int now = log->minimumHeight();
        const int fitting = logHeightFor(windowHeight - now + LogPane::fullHeight, availableHeight);
        formHeight += fitting - now;
        windowHeight += fitting - now;
        log->setFixedHeight(fitting);
    }
    form.setMostHeight(formHeightFor(windowHeight, formHeight, availableHeight));
    settleLayouts(*this);
    adjustSize();
}

int SettingsWindow::logHeightFor(int fullWindowHeight, int availableHeight) {
    const int overflow = fullWindowHeight + windowFrameAllowance.height() - availableHeight;
    return std::clamp(LogPane::fullHeight - overflow, LogPane::shortestHeight, LogPane::fullHeight);
}

std::optional<int> SettingsWindow::formHeightFor(int windowHeight, int formHeight, int availableHeight) {
    const int overflow = windowHeight + windowFrameAllowance.height() - availableHeight;
    if (overflow <= 0) {
        return std::nullopt;
    }
    return std::max(formHeight - overflow, 0);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closed_) {
        closed_();
    }
}

} // namespace fw
