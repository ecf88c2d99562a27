#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

namespace fw {

class FieldControl;

// The caption of a field row, with an info dot carrying the field's help when there is help. The caption
// is never cut and never squeezed, so a grid's label column grows to its widest caption, or wraps where its
// card says so; given more room than it needs, the label keeps to the trailing edge, so the captions of a
// card line up on their right. Main thread.
class FieldLabel final : public QWidget {
public:
    FieldLabel(const QString& text, const std::optional<QString>& help, QWidget* parent = nullptr);

    // Keeps the caption beside the first line of the control however many lines the control grows to, a
    // box of text or a value over its button, instead of floating beside their middle. It moves the caption
    // only, so no layout has to run again for it.
    void standBeside(FieldControl& control);
    // Wraps the caption between words where it is wider than that on one line, so that a long caption
    // makes its grid's label column no wider than a shorter one does.
    void wrapBeyond(int width);
    // How wide that caption stands on one line.
    static int oneLineWidth(const QString& text);
    // Names the control's parts that a screen reader would otherwise announce nameless (a switch, a text
    // field) after this caption, as a person reads them.
    void lendName(QWidget& control) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void alignWithControl();

    QString text_;
    std::vector<QWidget*> parts_; // the caption and its info dot
    QPointer<FieldControl> control_;
};

} // namespace fw
