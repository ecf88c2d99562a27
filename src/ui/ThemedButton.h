#pragma once

#include <QPushButton>

namespace fw {

class HoverHighlight;

// The standard button look: a prominent button is filled with the accent (the palette's highlight) and
// labelled in white; a plain one is a bordered button in the palette's button colours. An icon, when set,
// sits before the label. Both carry the button hover highlight. Main thread.
class ThemedButton final : public QPushButton {
public:
    static constexpr double cornerRadius = 6;

    ThemedButton(const QString& label, bool prominent, QWidget* parent = nullptr);

    bool prominent() const { return prominent_; }
    const HoverHighlight& hover() const { return hover_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool prominent_;
    HoverHighlight& hover_;
};

} // namespace fw
