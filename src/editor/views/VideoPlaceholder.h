#pragma once

#include <QWidget>

namespace fw {

// The dashed box a trigger card shows where a gesture's demonstration video would play when there is
// none: a play symbol, "VIDEO HERE" and the kind's name. Always the same size; the card makes room for it.
// Main thread.
class VideoPlaceholder final : public QWidget {
    Q_OBJECT

public:
    static constexpr int boxWidth = 190, boxHeight = 170;

    explicit VideoPlaceholder(const QString& name, QWidget* parent = nullptr);

    // The caption under the title: the name in typographic quotes, then " demonstration".
    QString caption() const;

    QSize sizeHint() const override { return {boxWidth, boxHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
};

} // namespace fw
