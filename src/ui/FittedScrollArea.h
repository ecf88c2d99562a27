#pragma once

#include <QScrollArea>
#include <optional>

namespace fw {

// A scroll area exactly as tall as what it holds, so that it shows all of it and never scrolls, until it is
// given the most height it may take: then it takes no more and the rest scrolls into view. It follows what
// it holds as that grows or shrinks. Main thread.
class FittedScrollArea final : public QScrollArea {
public:
    // Takes ownership of the content.
    explicit FittedScrollArea(QWidget* content, QWidget* parent = nullptr);

    // None: as tall as the content.
    void setMostHeight(std::optional<int> most);
    // What the content would take at the area's width, however tall the area may be.
    int contentHeight() const { return contentHeightFor(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int contentHeightFor(int width) const;
    int bounded(int contentHeight) const;

    std::optional<int> most_;
};

} // namespace fw
