#pragma once

#include <QLineEdit>
#include <QLocale>
#include <functional>
#include <optional>

namespace fw {

// A text field for one optional number in the user's locale. The number is handed on when editing ends
// (Return or leaving the field): an empty field hands on none; text that is no finite number is refused
// and the field shows the number it had again. Main thread.
class NumberField final : public QLineEdit {
public:
    using Commit = std::function<void(std::optional<double>)>;

    NumberField(int width, Commit commit, QWidget* parent = nullptr);

    // Shows the number unless the text already reads as it, so "2.50" being typed is never rewritten.
    void showNumber(std::optional<double> value);

private:
    void commit();

    Commit commit_;
    std::optional<double> shown_;
    QLocale locale_;
};

} // namespace fw
