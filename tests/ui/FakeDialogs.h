#pragma once

#include "platform/fake/FakeJournal.h"
#include "ui/Dialogs.h"

#include <deque>
#include <utility>
#include <vector>

namespace fw {

// Answers each question asked with the next answer given in advance (a dismissal when none is left), and
// journals "dialog.ask <title>"; questions offered wait in `offered`, journalled "dialog.offer <title>".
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

    // Keeps the question and its handler for the test to answer.
    void offer(const ModalQuestion& question, AnswerHandler answered) override {
        journal_.record("dialog.offer " + question.title);
        offered.emplace_back(question, std::move(answered));
    }

    // Journals "dialog.withdraw <title>"; the test's offers stay in `offered`.
    void withdraw(const std::string& title) override { journal_.record("dialog.withdraw " + title); }

    std::vector<ModalQuestion> asked;
    std::vector<std::pair<ModalQuestion, AnswerHandler>> offered;

private:
    FakeJournal& journal_;
    std::deque<ModalAnswer> answers_;
};

} // namespace fw
