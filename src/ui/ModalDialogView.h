#pragma once

#include "ui/Dialogs.h"

#include <QDialog>
#include <functional>

class QEventLoop;

namespace fw {

// The modal dialog's window: the icon beside the heading and the message, the optional field, and the
// buttons at the right edge with the one Return presses filled. Always the light look, whatever the
// desktop's. Only a button, its key or a closing of the window answers: a window closed by the window manager
// answers like Escape, or with ModalDialog::dismissed where no button answers Escape; a minimised one comes
// back. Main thread.
class ModalDialogView final : public QDialog {
public:
    static constexpr int minimumWidth = 460;
    static constexpr int maximumWidth = 620;
    static constexpr int textColumnWidth = 340;
    static constexpr int fieldWidth = 384;
    static constexpr QSize lineFieldSize{220, 24};
    static constexpr int iconSize = 52;
    // After showing, the field takes the focus again this much later, once the window has become active.
    static constexpr int refocusMilliseconds = 150;

    explicit ModalDialogView(const ModalQuestion& question, QWidget* parent = nullptr);

    // The answer so far: ModalDialog::dismissed until one came.
    const ModalAnswer& answer() const { return answer_; }
    // Chooses a button as a press of it would; nothing once an answer came.
    void choose(int index);
    // Blocks, with the rest of the program's windows unresponsive, until an answer comes or the window is
    // hidden, and returns the answer's index. An answer leaves the window up: whoever runs the dialog
    // takes it down.
    int runModal();
    // Calls answered with the answer once it comes, in place of a loop that waits for it; an empty handler
    // forgets the one given before.
    void whenAnswered(AnswerHandler answered) { onAnswer_ = std::move(answered); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void reject() override;

private:
    QWidget* header(const ModalQuestion& question);
    // The box of three lines, or a single line.
    QWidget* field(const ModalQuestion& question);
    QWidget* buttonRow(const std::vector<std::string>& labels);
    void addShortcut(const QKeySequence& keys, int index);
    // A way out that is not a button: it answers as Escape would.
    void leave();
    // The first answer ends the loop; later ones change nothing.
    void settle(ModalAnswer answer);

    std::optional<int> cancel_;
    std::optional<int> default_;
    QWidget* defaultButton_ = nullptr;
    QWidget* field_ = nullptr;
    std::function<QString()> fieldText_;
    ModalAnswer answer_;
    bool answered_ = false;
    QEventLoop* loop_ = nullptr;
    AnswerHandler onAnswer_;
};

} // namespace fw
