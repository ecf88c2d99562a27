#include "ui/ModalDialogView.h"

#include "ui/ApplicationIcon.h"
#include "ui/BoxedTextEdit.h"
#include "ui/CardSurface.h"
#include "ui/ModalDetails.h"
#include "ui/ModalDialog.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace fw {

namespace {

// Titled only: no close, minimise or maximise control. The window manager may still close or minimise it.
constexpr Qt::WindowFlags dialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

constexpr int fieldLines = 3;

QLabel* plainLabel(const std::string& text, const QFont& font, const QColor& colour) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

ModalDialogView::ModalDialogView(const ModalQuestion& question, QWidget* parent)
    : QDialog(parent, dialogFlags)
    , cancel_(ModalDialog::cancelButton(question))
    , default_(ModalDialog::defaultButton(question)) {
    setWindowTitle(QStringLiteral("Fernwright"));
    setWindowModality(Qt::ApplicationModal);
    setPalette(Theme::palette(Look::light));
    setAutoFillBackground(true);
    answer_.index = ModalDialog::dismissed;

    auto* column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(header(question), 0, Qt::AlignLeft);
    if (!question.details.empty()) {
        column->addWidget(new ModalDetails(question.details, fieldWidth), 0, Qt::AlignLeft);
    }
    if (question.input) {
        column->addWidget(field(question), 0, Qt::AlignLeft);
    }
    column->addWidget(buttonRow(question.buttons));

    column->activate();
    const QSize hint = sizeHint();
    setFixedSize(std::clamp(hint.width(), minimumWidth, maximumWidth), hint.height());
}

QWidget* ModalDialogView::header(const ModalQuestion& question) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("dialogIcon"));
    icon->setFixedSize(iconSize, iconSize);
    icon->setPixmap(ApplicationIcon::icon().pixmap(iconSize, iconSize));
    layout->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QWidget;
    texts->setFixedWidth(textColumnWidth);
    auto* stack = new QVBoxLayout(texts);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    QLabel* title = plainLabel(question.title, Theme::fontTitle(), Theme::ink());
    title->setObjectName(QStringLiteral("dialogTitle"));
    stack->addWidget(title);
    QLabel* message =
        plainLabel(question.message, Theme::fontSmall(), palette().color(QPalette::PlaceholderText));
    message->setObjectName(QStringLiteral("dialogMessage"));
    // A message may name a file or a folder the person goes on to look for: it can be selected and copied.
    // Only a click gives it the focus, so the focus still starts on a button and Tab still goes from button
    // to button.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message->setFocusPolicy(Qt::ClickFocus);
    stack->addWidget(message);
    layout->addWidget(texts, 0, Qt::AlignTop);
    return row;
}

QWidget* ModalDialogView::field(const ModalQuestion& question) {
    const QString placeholder = QString::fromStdString(question.placeholder);
    QWidget* shown = nullptr;
    if (question.singleLine) {
        auto* line = new QLineEdit;
        line->setPlaceholderText(placeholder);
        line->setFixedSize(lineFieldSize);
        fieldText_ = [line] { return line->text(); };
        field_ = shown = line;
    } else {
        auto* card = new CardSurface(6);
        QPlainTextEdit* box = boxedEdit(*card);
        box->setPlaceholderText(placeholder);
        // Room for three lines, always; more scroll.
        box->setFixedSize(fieldWidth, linesHeight(*box, fieldLines));
        fieldText_ = [box] { return box->toPlainText(); };
        field_ = box;
        shown = card;
    }
    field_->setObjectName(QStringLiteral("dialogField"));
    // The box would take Return for a new line; here it answers like everywhere else in the dialog.
    field_->installEventFilter(this);
    return shown;
}

QWidget* ModalDialogView::buttonRow(const std::vector<std::string>& labels) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addStretch(1);
    for (int index = 0; index < static_cast<int>(labels.size()); ++index) {
        const bool isDefault = index == default_;
        auto* button =
            new ThemedButton(QString::fromStdString(labels[static_cast<std::size_t>(index)]), isDefault);
        button->setObjectName(QStringLiteral("dialogButton%1").arg(index));
        connect(button, &QPushButton::clicked, this, [this, index] { choose(index); });
        layout->addWidget(button);
        if (isDefault) {
            defaultButton_ = button;
        }
    }
    if (default_) {
        addShortcut(QKeySequence(Qt::Key_Return), *default_);
        addShortcut(QKeySequence(Qt::Key_Enter), *default_);
    }
    if (cancel_) {
        addShortcut(QKeySequence(Qt::Key_Escape), *cancel_);
    }
    return row;
}

void ModalDialogView::addShortcut(const QKeySequence& keys, int index) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this, index] { choose(index); });
}

void ModalDialogView::choose(int index) {
    settle({index, fieldText_ ? fieldText_().toStdString() : std::string()});
}

void ModalDialogView::settle(ModalAnswer answer) {
    if (answered_) {
        return;
    }
    answered_ = true;
    answer_ = std::move(answer);
    if (loop_) {
        loop_->exit(answer_.index);
    }
    if (onAnswer_) {
        std::exchange(onAnswer_, {})(answer_);
    }
}

int ModalDialogView::runModal() {
    if (!answered_ && isVisible()) {
        QEventLoop loop;
        loop_ = &loop;
        loop.exec(QEventLoop::DialogExec);
        loop_ = nullptr;
    }
    // A loop ended from elsewhere (the program quitting ends every loop with its own code) is no answer.
    settle({ModalDialog::dismissed, {}});
    return answer_.index;
}

void ModalDialogView::leave() {
    if (cancel_) {
        choose(*cancel_);
    } else {
        settle({ModalDialog::dismissed, {}});
    }
}

void ModalDialogView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!field_) {
        // Space presses the button with the focus: never one that Return would not press.
        if (defaultButton_) {
            defaultButton_->setFocus();
        }
        return;
    }
    field_->setFocus();
    QTimer::singleShot(refocusMilliseconds, field_, [field = QPointer(field_)] {
        if (field) {
            field->setFocus();
        }
    });
}

bool ModalDialogView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (default_) {
                choose(*default_);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ModalDialogView::keyPressEvent(QKeyEvent* event) {
    // Escape is a shortcut only where a button answers it; the dialog's own Escape would end the loop.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModalDialogView::closeEvent(QCloseEvent* event) {
    leave();
    event->accept();
}

void ModalDialogView::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous()) {
        // Minimised through a button some window managers draw anyway: no answer, and nothing else of the
        // program answers while the question waits, so it comes back rather than wait out of sight. A
        // question that lets the program go on may wait there.
        if (isMinimized() && isModal()) {
            QTimer::singleShot(0, this, [this] {
                showNormal();
                raise();
                activateWindow();
            });
        }
        return;
    }
    // Taken down from elsewhere before an answer came: no button was pressed.
    settle({ModalDialog::dismissed, {}});
}

void ModalDialogView::reject() {
    leave();
}

} // namespace fw
