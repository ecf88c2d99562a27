#include "app/settings/LogPane.h"

#include <QScrollBar>
#include <QTextCursor>

namespace fw {

namespace {

QString joined(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) {
        text += QString::fromStdString(line);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

LogPane::LogPane(Look look, QWidget* parent)
    : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("logPane"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::fontMonoCaption());
    // A line wraps at the pane's edge, so its end is read without scrolling sideways line by line.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette colours = Theme::palette(look);
    colours.setColor(QPalette::Base, look == Look::dark ? colours.color(QPalette::Base) : QColor(Qt::white));
    colours.setColor(QPalette::Text, look == Look::dark ? colours.color(QPalette::Text) : Theme::ink());
    setPalette(colours);
}

void LogPane::fill(const std::vector<std::string>& lines) {
    setPlainText(joined(lines));
    linesShown_ = 0;
    moveCursor(QTextCursor::End);
    showEnd();
}

void LogPane::append(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    linesShown_ += lines.size();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(joined(lines));
    if (linesShown_ > trimAfter) {
        trim();
    }
    // Only the view moves: a selection the person is making or about to copy stays as it is.
    showEnd();
}

// Cuts at the first line break from the middle of the text on, so whole lines remain; a text without
// one there stays as it is.
void LogPane::trim() {
    const QString text = toPlainText();
    const qsizetype cut = text.indexOf(QLatin1Char('\n'), text.size() / 2);
    if (cut < 0) {
        return;
    }
    QTextCursor head(document());
    head.setPosition(static_cast<int>(cut) + 1, QTextCursor::KeepAnchor);
    head.removeSelectedText();
    linesShown_ /= 2;
}

void LogPane::showEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

} // namespace fw
