#pragma once

#include <QLayout>
#include <vector>

namespace fw {

// A captured value and the button that captures it: side by side where the row has room for both, the
// button under the value where it has not. However long the value ("Middle button", a media key's name),
// the row then asks its card for no more width than the wider of the two, and a card never pushes its
// neighbour out of the window; it grows a line taller instead. Both keep to the leading edge. Main thread.
class CaptureRowLayout final : public QLayout {
public:
    // The gap between the two, side by side and one under the other.
    static constexpr int across = 8, down = 4;

    CaptureRowLayout(QWidget* value, QWidget* button);
    ~CaptureRowLayout() override;

    // Whether the button stands under the value, as the width last given to the row decided.
    bool stacked() const { return stacked_; }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

private:
    // The size the value (0) or the button (1) asks for; none once its widget has gone.
    QSize hint(std::size_t index) const;
    int sideBySideWidth() const;
    // The row's height as the two stand now.
    int height() const;

    std::vector<QLayoutItem*> items_; // the value, then the button
    bool stacked_ = false;
};

} // namespace fw
