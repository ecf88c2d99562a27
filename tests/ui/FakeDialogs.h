#pragma once

#include "platform/fake/FakeJournal.h"
#include "ui/Dialogs.h"

#include <deque>

namespace fw {

// Answers each question with the next answer given in advance (a dismissal when none is left), and
// journals "dialog.ask <title>".
class FakeDialogs final : public Dialogs {
public:
    explicit FakeDialogs(FakeJournal& journal)
        : journal_(journal) {}

    void answerNext(ModalAnswer answer) { answers_.push_back(std::move(answer)); }

    ModalAnswer ask(const ModalQuestion& question) override {
        journal_.record("dialog.ask " + question.title);
        asked.push_back(question);
        if (answers_.empty()) {
            return {};
        }
        ModalAnswer next = answers_.front();
        answers_.pop_front();
        return next;
    }

    std::vector<ModalQuestion> asked;

private:
    FakeJournal& journal_;
    std::deque<ModalAnswer> answers_;
};

} // namespace fw
