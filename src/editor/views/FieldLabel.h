#pragma once

#include <QWidget>
#include <optional>

namespace fw {

// The caption of a field row, with an info dot carrying the field's help when there is help. The caption
// is never cut or wrapped, so a grid's label column grows to its widest caption; given more room than it
// needs, the label keeps to the trailing edge, so the captions of a card line up on their right. Main
// thread.
class FieldLabel final : public QWidget {
public:
    FieldLabel(const QString& text, const std::optional<QString>& help, QWidget* parent = nullptr);
};

} // namespace fw
