#pragma once

#include <QAbstractButton>

namespace fw {

// One chip of the bindings list's device filter: a capsule with the filter's title and a count badge,
// filled with the accent while its filter is chosen. Clicking it is the whole action. Main thread.
class FilterChip final : public QAbstractButton {
public:
    explicit FilterChip(const QString& title, QWidget* parent = nullptr);

    void setCount(std::size_t count);
    std::size_t count() const { return count_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    QString countText() const { return QString::number(count_); }
    QSize badgeSize() const;

    std::size_t count_ = 0;
    bool selected_ = false;
};

} // namespace fw
