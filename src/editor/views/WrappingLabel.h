#pragma once

#include <QLabel>

namespace fw {

// A label that takes its text on one line where its row has the room, and wraps it where the row has
// less, down to its longest word. A word-wrapped QLabel asks for a fraction of eighty characters' width,
// and so wraps a short text even beside empty room. Plain text. Main thread.
class WrappingLabel final : public QLabel {
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

} // namespace fw
