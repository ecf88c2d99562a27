/*
 * A fixed-height line edit that shows an optional number and hands a number, or none, to the
 * commit callback when editing finishes. showNumber remembers the last number shown, and commit()
 * falls back to it when the text does not parse. Both parse and print with the field's locale.
 */
#include "editor/views/NumberField.h"

#include "base/Overloaded.h"
#include "editor/views/FieldControl.h"
#include "editor/views/FieldConversions.h"

namespace fw {

NumberField::NumberField(int width, Commit onCommit, QWidget* parent)
    : QLineEdit(parent)
    , commit_(std::move(onCommit)) {
    setFixedSize(width, 22);
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

void NumberField::showNumber(std::optional<double> value) {
    shown_ = value;
    const auto typed = FieldConversions::parseNumber(text(), locale_);
    const auto* typedNumber = std::get_if<double>(&typed);
    // For example, a value of 2.5 with "2.50" typed parses to 2.5 and is left alone; no value with
    // an empty text is also the same.
    const bool same = value ? typedNumber && *typedNumber == *value
                            : std::holds_alternative<FieldConversions::EmptyText>(typed);
    if (!same) {
        setTextQuietly(*this, FieldConversions::numberText(value, locale_));
    }
}

void NumberField::commit() {
    // Leaving a field the user did not type in stores nothing, so a stored integer stays an integer.
    if (!isModified()) {
        return;
    }
    // Cleared before the number is handed on, so a second editingFinished, as from Return and then
    // leaving the field, stores nothing more.
    setModified(false);
    std::visit(Overloaded{
                   [this](FieldConversions::EmptyText) { commit_(std::nullopt); },
                   [this](double number) { commit_(number); },
                   [this](FieldConversions::NotANumber) {
                       // Unparsable text is replaced by the last number shown, and nothing is
                       // handed on.
                       setTextQuietly(*this, FieldConversions::numberText(shown_, locale_));
                   },
               },
               FieldConversions::parseNumber(text(), locale_));
}

} // namespace fw
