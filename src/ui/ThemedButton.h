#pragma once

#include <QPushButton>

class QPainter;

namespace fw {

class HoverHighlight;

// The standard button look: a prominent button is filled with the accent (the palette's highlight) and
// labelled in white; a plain one is a bordered button in the palette's button colours. Both carry the
// button hover highlight, and a focus ring while the keyboard brought the focus there (a click's focus
// shows none, as with the desktop's own buttons). An icon, when set, is drawn before the label as it is,
// in its own colours. Main thread.
class ThemedButton final : public QPushButton {
public:
    static constexpr double cornerRadius = 6;

    ThemedButton(const QString& label, bool prominent, QWidget* parent = nullptr);

    bool prominent() const { return prominent_; }
    const HoverHighlight& hover() const { return hover_; }
    // Whether the focus ring shows now.
    bool showsFocus() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int contentWidth() const;
    void paintFocusRing(QPainter& painter, const QRectF& area) const;

    bool prominent_;
    HoverHighlight& hover_;
};

} // namespace fw
