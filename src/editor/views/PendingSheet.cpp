#include "editor/views/PendingSheet.h"

#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace fw {

// Builds a dialog over the given window that names the unavailable feature, with a single Cancel
// button that rejects it.
PendingSheet::PendingSheet(const QString& name, QWidget& window)
    : QDialog(&window) {
    setObjectName(QStringLiteral("pendingSheet"));
    // Rejecting closes the sheet, which then deletes itself, so a caller must not keep a pointer
    // to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(name);
    Theme::applySheetLook(*this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 16);
    stack->setSpacing(16);
    auto* message =
        new QLabel(QStringLiteral("%1 is not available in this version of Fernwright.").arg(name), this);
    message->setObjectName(QStringLiteral("pendingSheetMessage"));
    // Plain text, so the name is shown literally and never read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setFont(Theme::fontBody());
    stack->addWidget(message);
    auto* cancel = new ThemedButton(QStringLiteral("Cancel"), true, this);
    cancel->setObjectName(QStringLiteral("pendingSheetCancel"));
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    stack->addWidget(cancel, 0, Qt::AlignRight);
}

} // namespace fw
