#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace fw {

// A question that stops the program until the user chooses one of its buttons.
struct ModalQuestion {
    std::string title;   // the heading inside the dialog, not its window title
    std::string message; // may hold line breaks
    std::vector<std::string>
        buttons;        // left to right; the first answers Return unless destructive; never empty
    bool input = false; // a text field under the message
    // Lines listed under the message in a box of their own that scrolls, each kept whole: what a choice
    // would let in, which the user must be able to read in full.
    std::vector<std::string> details{};
    std::string placeholder{}; // shown in the empty text field
    // With input: one line, as a short name wants, in place of the box of three lines.
    bool singleLine = false;
    // The button Escape and a closing of the window press, where it is not the one its label gives
    // (a lone "OK" that only dismisses, for one).
    std::optional<int> cancel{};
    // The first button destroys what it names and cannot be undone: Return presses the cancelling button
    // instead, which is the filled one and has the focus, so that a hurried Return or Space loses nothing.
    bool destructive = false;
    // The window the question is about: it stands over that window's middle and belongs to it. None: it
    // belongs to the window the person is in and stands in the middle of the screen.
    const QWidget* about = nullptr;

    // A notice the user only acknowledges: its lone "OK" answers Return, Escape and a closing of its window
    // alike, so no key leaves it standing in the way.
    static ModalQuestion notice(std::string title, std::string message) {
        return {.title = std::move(title), .message = std::move(message), .buttons = {"OK"}, .cancel = 0};
    }
};

struct ModalAnswer {
    // The chosen button's place in the list, from 0; anything else is no button (the window went another
    // way), which a caller treats like its cancelling choice.
    int index = -1;
    std::string text{}; // the field's text when the answer came; empty without a field
    bool operator==(const ModalAnswer&) const = default;
};

using AnswerHandler = std::function<void(const ModalAnswer&)>;

// Where the program asks its modal questions; tests answer them in advance. Main thread.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Returns when the question is answered.
    virtual ModalAnswer ask(const ModalQuestion& question) = 0;
    // For what nobody was waiting for: the question stands in a window of its own while the rest of the
    // program goes on, and this returns at once. answered is called once, when an answer comes; not when the
    // program ends first. Offered again while it stands (the same title), the question standing is brought
    // forward and answers alone.
    virtual void offer(const ModalQuestion& question, AnswerHandler answered) = 0;
    // Takes down the offered question of that title while it stands, unanswered: its answered is not called.
    // For news that has gone stale. Nothing when none stands.
    virtual void withdraw(const std::string& title) = 0;
};

} // namespace fw
