/*
 * A fixed box, actionColumnWidth by 88, painted as a white rounded card. A plain text editor sits
 * inset 4 pixels on each side, and a placeholder label covers the whole box. Every text change is
 * written into the bound values. showValues puts the stored text into the editor only when it
 * differs, with the editor's signals blocked so nothing is written back.
 */
#include "editor/views/MultilineControl.h"

#include "editor/views/FieldConversions.h"
#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace fw {

MultilineControl::MultilineControl(const FieldSpec& field, const std::string& placeholder,
                                   ValuesBinding values, QWidget* parent)
    : FieldControl(parent)
    , field_(field)
    , values_(std::move(values))
    , editor_(new QPlainTextEdit(this))
    , placeholder_(new QLabel(QString::fromStdString(placeholder), this)) {
    setFixedSize(actionColumnWidth, 88);
    editor_->setObjectName(QStringLiteral("multilineField"));
    // The size is fixed, so the editor's geometry is set once here, without a layout.
    editor_->setGeometry(rect().adjusted(4, 4, -4, -4));
    editor_->setFont(Theme::fontMonoSmall());
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setStyleSheet(QStringLiteral("background: transparent;"));
    placeholder_->setObjectName(QStringLiteral("multilinePlaceholder"));
    placeholder_->setFont(Theme::fontMonoSmall());
    setTextColour(*placeholder_, atOpacity(Theme::ink(), 0.3));
    placeholder_->setContentsMargins(9, 8, 9, 8);
    placeholder_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    placeholder_->setGeometry(rect());
    // The label is created after the editor and lies above it, so clicks on the placeholder must
    // pass through to the editor beneath.
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        values_.edit([&](FieldValues& v) {
            FieldConversions::setText(v, field_, editor_->toPlainText().toStdString());
        });
    });
    showValues(values_.get());
}

void MultilineControl::showValues(const FieldValues& values) {
    const std::string stored = stringValue(values, field_.key).value_or("");
    // Visibility follows the stored value, not the editor's text; since each keystroke is stored,
    // the two agree once the edit is written.
    placeholder_->setVisible(stored.empty());
    const QString text = QString::fromStdString(stored);
    // Text that is already the same is left alone, because setPlainText would reset the cursor and
    // the undo history.
    if (editor_->toPlainText() != text) {
        const QSignalBlocker quiet(editor_);
        editor_->setPlainText(text);
    }
}

void MultilineControl::forgetBinding() {
    // Setting the text, even the same text, also empties the undo history.
    const QSignalBlocker quiet(editor_);
    editor_->setPlainText(QString());
}

// The caption stands beside the first line of text, at the top of the box, not beside the box's middle.
int MultilineControl::firstLineMiddle() const {
    const int margin = static_cast<int>(editor_->document()->documentMargin());
    // For example, an editor at y 4 with a document margin of 4 and a font 14 pixels high gives 4
    // + 4 + 7 = 15.
    return editor_->y() + margin + editor_->fontMetrics().height() / 2;
}

void MultilineControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Theme::cardStroke(), 1));
    // The half-pixel inset keeps the one-pixel stroke wholly inside the widget, so it is not
    // clipped at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace fw
