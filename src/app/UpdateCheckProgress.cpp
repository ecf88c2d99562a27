#include "app/UpdateCheckProgress.h"

#include "ui/ApplicationIcon.h"
#include "ui/MenuBarScreen.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <utility>

namespace fw {

namespace {

constexpr int iconSize = 52;
constexpr int textColumnWidth = 300;

} // namespace

UpdateCheckProgress::UpdateCheckProgress(std::function<void()> cancelled)
    : QWidget(nullptr, Qt::Dialog)
    , cancelled_(std::move(cancelled)) {
    setObjectName(QStringLiteral("updateCheckProgress"));
    setWindowTitle(QStringLiteral("Fernwright"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setPalette(Theme::palette(Look::light));
    setAutoFillBackground(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(14);
    auto* icon = new QLabel(this);
    icon->setFixedSize(iconSize, iconSize);
    icon->setPixmap(ApplicationIcon::icon().pixmap(iconSize, iconSize));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Checking for Updates…"), this);
    title->setObjectName(QStringLiteral("progressTitle"));
    title->setFont(Theme::fontTitle());
    column->addWidget(title);
    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("progressBar"));
    busy->setRange(0, 0); // no end foreseen: it only shows that something goes on
    busy->setTextVisible(false);
    busy->setFixedSize(textColumnWidth, 8);
    column->addWidget(busy);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new ThemedButton(QStringLiteral("Cancel"), false, this);
    cancel->setObjectName(QStringLiteral("progressCancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] { cancelled_(); });
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    row->addLayout(column);
    setFixedSize(sizeHint());
}

void UpdateCheckProgress::present() {
    presentOnMenuBarScreen(*this);
}

void UpdateCheckProgress::closeEvent(QCloseEvent* event) {
    event->ignore(); // the check decides when its window goes
    cancelled_();
}

void UpdateCheckProgress::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelled_();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace fw
