#pragma once

#include <QLabel>

namespace fw {

// A one-line plain-text label whose text may hold characters the desktop's fonts lack ("⏯"), which it
// draws from the program's own symbols. Its frame, padding and colours come from its style as any
// label's. Main thread.
class SymbolLabel final : public QLabel {
public:
    explicit SymbolLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // How much wider the line is drawn than the font alone would draw it.
    int extraWidth() const;
};

} // namespace fw
