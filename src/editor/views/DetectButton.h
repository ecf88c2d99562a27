#pragma once

#include <QPushButton>

namespace fw {

// The "Detect…" button of the capture fields: a plain button, its title alone in the accent colour
// (tangerine while detecting) with the light hover highlight, faint while disabled. Its title changes
// while it detects; a field can keep the room of its longest title, so that nothing around it moves.
// Main thread.
class DetectButton final : public QPushButton {
public:
    explicit DetectButton(QWidget* parent = nullptr);

    void showTitle(const QString& title, bool detecting);
    // The width the button takes with this title.
    int widthFor(const QString& title) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool detecting_ = false;
    // Reached with the keyboard: its ring shows where Space would act.
    bool keyboardFocus_ = false;
};

} // namespace fw
