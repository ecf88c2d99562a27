#pragma once

#include <QMenu>

namespace fw {

// A chooser's menu in one column inside the part of the screen the desktop's panels leave free. Where the
// list is taller than that part it scrolls, by its arrows, the wheel and the keys, with the checked entry in
// view. A plain QMenu would spread such a list over columns instead, or, on X11 where Qt's menus may cover
// the panels, run on behind them. Main thread.
class FittedMenu final : public QMenu {
public:
    explicit FittedMenu(QWidget* parent = nullptr);

    // The menu's size within that part of the screen: its own width, and its own height up to the part's.
    QSize sizeWithin(const QRect& usable) const;
    // Shows the menu at that frame, which sizeWithin sized.
    void popupAt(const QRect& frame);

    QSize sizeHint() const override;

private:
    bool tallerThanScreen_ = false;
};

} // namespace fw
