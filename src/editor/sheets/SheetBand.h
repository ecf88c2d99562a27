#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace fw {

// A band across a whole sheet in one colour, with a hairline along its top edge when given one; one pixel
// high, it is a divider. Main thread.
class SheetBand final : public QWidget {
public:
    SheetBand(QColor fill, std::optional<QColor> topLine, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    std::optional<QColor> topLine_;
};

} // namespace fw
