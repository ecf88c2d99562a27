#pragma once

#include "ui/Dialogs.h"

#include <QDialog>

class QPlainTextEdit;

namespace fw {

// The modal dialog's window: the icon beside the heading and the message, the optional field, and the
// buttons at the right edge with the first one filled. Always the light look, whatever the desktop's.
// Only a button, its key or a closing of the window answers: a window closed by the window manager answers
// like Escape, or with ModalDialog::dismissed where no button answers Escape. Main thread.
class ModalDialogView final : public QDialog {
public:
    static constexpr int minimumWidth = 460;
    static constexpr int maximumWidth = 620;
    static constexpr int textColumnWidth = 340;
    static constexpr int fieldWidth = 384;
    static constexpr int iconSize = 52;
    // After showing, the field takes the focus again this much later, once the window has become active.
    static constexpr int refocusMilliseconds = 150;

    explicit ModalDialogView(const ModalQuestion& question, QWidget* parent = nullptr);

    // The answer so far: ModalDialog::dismissed until one came.
    const ModalAnswer& answer() const { return answer_; }
    // Chooses a button as a press of it would; nothing once an answer came.
    void choose(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* header(const ModalQuestion& question);
    QWidget* field();
    // Read-only; six lines high at most, more scroll.
    QWidget* details(const std::vector<std::string>& lines);
    QWidget* buttonRow(const std::vector<std::string>& labels);
    void addShortcut(const QKeySequence& keys, int index);
    // A way out that is not a button: it answers as Escape would.
    void leave();

    std::optional<int> cancel_;
    QPlainTextEdit* field_ = nullptr;
    ModalAnswer answer_;
    bool answered_ = false;
};

} // namespace fw
