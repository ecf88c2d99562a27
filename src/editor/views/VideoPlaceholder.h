#pragma once

#include <QWidget>

namespace fw {

// The dashed box a trigger card shows where a gesture's demonstration video would play when there is
// none: a play symbol, "VIDEO HERE" and the kind's name. Always the same size. Main thread.
class VideoPlaceholder final : public QWidget {
public:
    static constexpr int boxWidth = 190, boxHeight = 170;

    explicit VideoPlaceholder(const QString& name, QWidget* parent = nullptr);

    // The caption under the title: the name in typographic quotes, then " demonstration".
    QString caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
};

} // namespace fw
