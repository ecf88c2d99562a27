#pragma once

#include "editor/views/MenuPresenter.h"

class QPoint;
class QRect;
class QSize;
class QWidget;

namespace fw {

class FittedMenu;

// Pops up a menu built afresh on every call, over the active window: below the chooser that asked for it,
// or for any other control at the pointer, unless the pointer is not on it (the menu was asked for from the
// keyboard): then below a list's current item, or below the control. Where the screen has no room below,
// the menu opens above instead, and it never covers the desktop's panels; taller than the room between them
// it scrolls. Every label shows as written.
// Nothing shows while the program has no active window. Main thread.
class QtMenuPresenter final : public MenuPresenter {
public:
    void present(std::vector<PopupOption> options, std::optional<std::string> selected,
                 PickHandler onPick) override;

    // The menu present shows, not yet shown; it deletes itself once closed. Each menu keeps its own
    // handler, so a pick always reaches the chooser it came from.
    static FittedMenu* build(const std::vector<PopupOption>& options,
                             const std::optional<std::string>& selected, PickHandler onPick, QWidget* parent);
    // Where a menu this big opens next to `anchor` (a control's left edge, or the pointer) on a screen whose
    // free area is `usable`: below it where it fits, else above it, else as low as it fits; never past the
    // area's right edge.
    static QPoint placeNextTo(const QRect& usable, const QRect& anchor, const QSize& menu);
};

} // namespace fw
