#pragma once

#include "ui/Dialogs.h"

#include <optional>
#include <utility>

namespace fw {

class EventLog;

// The program's own modal question box: a small titled window with the program's icon, a heading, a
// message, an optional text field and a row of buttons, above every other window, that blocks its caller
// until the question is answered. Every step of its life goes to the activity log as a "[modal]" line.
// Main thread.
class ModalDialog {
public:
    // No button's answer: the window went with no cancelling button to answer for it, or its loop was
    // ended from elsewhere (the program quitting).
    static constexpr int dismissed = -1;

    static ModalAnswer run(const ModalQuestion& question, EventLog& log);
    // The same window, standing while the program goes on: it returns at once, and answered is called with
    // the answer when it comes. The window goes with its answer, and with the program's end, unanswered. A
    // question offered again while its window (of the same heading) still stands brings that window forward
    // rather than show a second; the standing one's answered is the one called.
    static void offer(const ModalQuestion& question, EventLog& log, AnswerHandler answered);
    // Takes the offer of that heading down while it stands, without an answer.
    static void withdraw(const std::string& title, EventLog& log);

    // The button Escape presses: the question's own choice, else the first after the first that reads
    // exactly "Cancel" or "Quit".
    static std::optional<int> cancelButton(const ModalQuestion& question);
    // The button Return presses: the first, or for a destructive question the one Escape presses.
    static std::optional<int> defaultButton(const ModalQuestion& question);
};

// The dialogs of the running program.
class ModalDialogs final : public Dialogs {
public:
    explicit ModalDialogs(EventLog& log)
        : log_(log) {}
    ModalAnswer ask(const ModalQuestion& question) override { return ModalDialog::run(question, log_); }
    void offer(const ModalQuestion& question, AnswerHandler answered) override {
        ModalDialog::offer(question, log_, std::move(answered));
    }
    void withdraw(const std::string& title) override { ModalDialog::withdraw(title, log_); }

private:
    EventLog& log_;
};

} // namespace fw
