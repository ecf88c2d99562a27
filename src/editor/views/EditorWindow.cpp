#include "editor/views/EditorWindow.h"

#include "editor/views/EditorView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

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
    fitAndCentre(0);
}

void EditorWindow::setMenuBar(QMenuBar* menuBar) {
    if (menuBar == nullptr) {
        return;
    }
    menuBar->setParent(this);
    layout()->setMenuBar(menuBar);
    fitAndCentre(menuBar->sizeHint().height());
}

void EditorWindow::fitAndCentre(int menuHeight) {
    setMinimumSize(EditorView::minimumWidth, EditorView::minimumHeight + menuHeight);
    resize(firstWidth, firstHeight + menuHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && onClosed_) {
        onClosed_();
    }
}

} // namespace fw
