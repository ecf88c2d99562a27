/*
 * Lays the root view into a margin-free layout, puts a menu bar above it, sizes and centres the
 * window, and reports accepted closes. The constructor and setMenuBar both end in fitAndCentre,
 * which passes the primary screen's free area to placeOn; placeOn applies placement's sizes, then
 * re-centres once the frame is known.
 */
#include "editor/views/EditorWindow.h"

#include "editor/views/EditorView.h"
#include "ui/MenuBarScreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace fw {

EditorWindow::EditorWindow(EditorView* view, std::function<void()> onClosed)
    : view_(view)
    , onClosed_(std::move(onClosed)) {
    setObjectName(QStringLiteral("editorWindow"));
    setWindowTitle(QStringLiteral("Fernwright — Profile Editor"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    view_->setParent(this);
    stack->addWidget(view_);
    fitAndCentre();
}

void EditorWindow::setMenuBar(QMenuBar* menuBar) {
    if (menuBar == nullptr) {
        return;
    }
    menuBar->setParent(this);
    layout()->setMenuBar(menuBar);
    // Recorded before refitting, so placement adds the menu bar's height to both the minimum and
    // the first size.
    menuHeight_ = menuBar->sizeHint().height();
    fitAndCentre();
}

EditorWindow::Placement EditorWindow::placement(const QRect& area, int menuHeight) {
    // Kept at least 1 × 1 so that boundedTo never yields an empty or negative size.
    const QSize room = (area.size() - frameAllowance).expandedTo(QSize(1, 1));
    Placement placed{
        .minimum = QSize(EditorView::minimumWidth, EditorView::minimumHeight + menuHeight).boundedTo(room),
        .size = QSize(firstWidth, firstHeight + menuHeight).boundedTo(room),
        .topLeft = {},
    };
    QRect centred(QPoint(), placed.size);
    centred.moveCenter(area.center());
    // Centred, then moved as far as it takes for the frame to end inside the free area, its title bar first.
    const QPoint last =
        area.bottomRight() + QPoint(1, 1) -
        QPoint(placed.size.width() + frameAllowance.width(), placed.size.height() + frameAllowance.height());
    // Clamped to last first and to the area's edge second, so a window wider or taller than the
    // area keeps its top left, and its title bar, on screen.
    placed.topLeft = {std::max(std::min(centred.left(), last.x()), area.left()),
                      std::max(std::min(centred.top(), last.y()), area.top())};
    return placed;
}

void EditorWindow::fitAndCentre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    placeOn(screen != nullptr
                ? screen->availableGeometry()
                : QRect(QPoint(), QSize(firstWidth, firstHeight + menuHeight_) + frameAllowance));
}

void EditorWindow::placeOn(const QRect& area) {
    const Placement placed = placement(area, menuHeight_);
    // The view's minimum leaves out the menu bar, which sits above it in the same window.
    view_->setMinimumSize(placed.minimum - QSize(0, menuHeight_));
    setMinimumSize(placed.minimum);
    resize(placed.size);
    move(placed.topLeft);
    // Placed by its own size until the window manager has framed it; then centred by its frame.
    placeAgainWhenFramed(*this, [this, area] { move(centredPlace(area, area, frameGeometry().size(), {})); });
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // The owner hears only of a close that stayed accepted.
    if (event->isAccepted() && onClosed_) {
        onClosed_();
    }
}

} // namespace fw
