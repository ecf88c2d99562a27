/*
 * Builds the dialogs' boxed editors into a card and sizes them by line count.
 */
#include "ui/BoxedTextEdit.h"

#include "ui/CardSurface.h"
#include "ui/Theme.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace fw {

namespace {

constexpr int padding = 8;

} // namespace

QPlainTextEdit* boxedEdit(CardSurface& card) {
    auto* layout = new QVBoxLayout(&card);
    layout->setContentsMargins(padding, padding, padding, padding);
    auto* edit = new QPlainTextEdit;
    edit->setFrameShape(QFrame::NoFrame);
    edit->setFont(Theme::fontMonoSmall());
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setTabChangesFocus(true);
    // Both the viewport and the editor stop filling their background, so the card's own painting
    // shows through.
    edit->viewport()->setAutoFillBackground(false);
    edit->setAutoFillBackground(false);
    layout->addWidget(edit);
    return edit;
}

int linesHeight(const QPlainTextEdit& edit, int lines) {
    const int lineHeight = QFontMetrics(edit.font()).lineSpacing();
    const double margins = 2 * edit.document()->documentMargin() + 1;
    return static_cast<int>(std::ceil(lines * lineHeight + margins));
}

} // namespace fw
