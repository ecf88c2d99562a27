/*
 * Builds the details box of a modal question: each line goes through listed(), which cuts it after
 * shownCharacters characters and counts the rest, into a read-only box inside a card. The box's
 * height comes from wrappedLines(), which counts wrapped lines only up to mostLines. When any line
 * was cut, a button opens FullTextWindow on the whole lines kept in lines_.
 */
#include "ui/ModalDetails.h"

#include "ui/BoxedTextEdit.h"
#include "ui/CardSurface.h"
#include "ui/FullTextWindow.h"
#include "ui/ThemedButton.h"
#include "ui/Utf8Steps.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace fw {

namespace {

// How many lines the box's text takes at the box's width, counted until `enough`: only the first lines
// decide the box's height.
int wrappedLines(const QPlainTextEdit& box, int enough) {
    QTextOption option = box.document()->defaultTextOption();
    option.setWrapMode(box.wordWrapMode());
    // The box's document margin is zero by this call, and its fixed width is already set, so this
    // is the width the text really wraps at.
    const double width = box.width() - 2 * box.document()->documentMargin();
    int lines = 0;
    // The check runs once per block, so a long last block can push the count past enough; the
    // caller caps it again with std::min.
    for (QTextBlock block = box.document()->begin(); block.isValid() && lines < enough;
         block = block.next()) {
        QTextLayout layout(block.text(), box.font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace

QString ModalDetails::listed(std::string_view line) {
    // end is a byte offset after at most shownCharacters characters: for a 250-character line it
    // falls after character 200, leaving " … 50 more characters".
    const std::size_t end = utf8::endOfCharacters(line, shownCharacters);
    if (end == line.size()) {
        return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
    const std::size_t more = utf8::characterCount(line.substr(end));
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(end)) +
           (more == 1 ? QStringLiteral(" … 1 more character")
                      : QStringLiteral(" … %1 more characters").arg(more));
}

ModalDetails::ModalDetails(std::vector<std::string> lines, int width, QWidget* parent)
    : QWidget(parent)
    , lines_(std::move(lines)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* card = new CardSurface(6);
    QPlainTextEdit* box = boxedEdit(*card);
    box->setObjectName(QStringLiteral("dialogDetails"));
    box->setReadOnly(true);
    // The box scrolls by whole lines: without a margin inside it, no line shows cut at its lower edge. The
    // card's padding takes the margin's place.
    const int margin = static_cast<int>(box->document()->documentMargin());
    box->document()->setDocumentMargin(0);
    card->layout()->setContentsMargins(card->layout()->contentsMargins() +
                                       QMargins(margin, margin, margin, margin));
    bool shortened = false;
    for (const std::string& line : lines_) {
        // The same test listed() makes, so the button shows exactly when some line was cut.
        shortened = shortened || utf8::endOfCharacters(line, shownCharacters) != line.size();
        box->appendPlainText(listed(line));
    }
    // Appending leaves the view at the last line; this brings the box back to its first lines.
    box->moveCursor(QTextCursor::Start);
    // Set before the height: wrappedLines() counts at the box's current width.
    box->setFixedWidth(width - 2 * margin);
    box->setFixedHeight(linesHeight(*box, std::min(wrappedLines(*box, mostLines), mostLines)));
    column->addWidget(card, 0, Qt::AlignLeft);
    if (shortened) {
        auto* more = new ThemedButton(QStringLiteral("Show Full Text…"), false);
        more->setObjectName(QStringLiteral("dialogShowFullText"));
        connect(more, &QPushButton::clicked, this, &ModalDetails::showFullText);
        column->addWidget(more, 0, Qt::AlignLeft);
    }
}

void ModalDetails::showFullText() {
    auto* window = new FullTextWindow(lines_, this->window());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

} // namespace fw
