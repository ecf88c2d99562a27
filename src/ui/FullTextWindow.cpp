#include "ui/FullTextWindow.h"

#include "ui/BoxedTextEdit.h"
#include "ui/CardSurface.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"
#include "ui/Utf8Steps.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace fw {

namespace {

// Each piece is decoded on its own: the line is never held decoded whole beside the text.
void appendInBlocks(QString& text, std::string_view line) {
    for (std::size_t start = 0; start < line.size();) {
        const std::size_t end = utf8::pieceEnd(line, start, FullTextWindow::blockLength);
        if (start > 0) {
            text += QChar::LineFeed;
        }
        text += QString::fromUtf8(line.data() + start, static_cast<qsizetype>(end - start));
        start = end;
    }
}

} // namespace

QString FullTextWindow::blocks(const std::vector<std::string>& lines) {
    std::size_t most = 0; // UTF-8 never takes fewer bytes than UTF-16 units
    for (const std::string& line : lines) {
        most += line.size() + line.size() / blockLength + 2;
    }
    QString text;
    text.reserve(static_cast<qsizetype>(most));
    for (const std::string& line : lines) {
        if (!text.isEmpty()) {
            text += QStringLiteral("\n\n");
        }
        appendInBlocks(text, line);
    }
    return text;
}

FullTextWindow::FullTextWindow(const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Fernwright"));
    setWindowModality(Qt::WindowModal);
    setPalette(Theme::palette(Look::light));
    setAutoFillBackground(true);
    resize(640, 480);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->setContentsMargins(20, 20, 20, 20);
    auto* card = new CardSurface(6);
    QPlainTextEdit* box = boxedEdit(*card);
    box->setObjectName(QStringLiteral("fullText"));
    box->setReadOnly(true);
    // Read with the keys as well: the arrows, the page keys, and Ctrl+Home and Ctrl+End for either end.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setPlainText(blocks(lines));
    column->addWidget(card, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new ThemedButton(QStringLiteral("Close"), true);
    close->setObjectName(QStringLiteral("fullTextClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    column->addLayout(row);
}

} // namespace fw
