#pragma once

#include "ui/WindowFrame.h"

#include <QWidget>
#include <functional>

class QMenuBar;

namespace fw {

class EditorView;

// The profile editor's window: the program's menu bar over the root view, the view first 1000 × 840 and
// never below its minimum, the window centred. On a screen too small for that, the window and its minimum
// shrink to what the screen leaves free, title bar included, so that all of it can be reached. The window
// manager keeps its title bar. It reports a close, so that its owner decides whether it lives on. Main
// thread.
class EditorWindow final : public QWidget {
public:
    static constexpr int firstWidth = 1000;
    static constexpr int firstHeight = 840;
    static constexpr QSize frameAllowance = windowFrameAllowance;

    // Where the window goes on a screen with this free area, its menu bar this tall.
    struct Placement {
        QSize minimum;
        QSize size;
        QPoint topLeft;
    };
    static Placement placement(const QRect& area, int menuHeight);

    // Takes ownership of the view.
    EditorWindow(EditorView* view, std::function<void()> onClosed);

    EditorView& view() const { return *view_; }
    // Takes ownership of the menu bar and places it above the view, which keeps its sizes.
    void setMenuBar(QMenuBar* menuBar);
    // Sizes and centres the window for a screen with this free area, as it opens on the primary screen's.
    void placeOn(const QRect& area);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fitAndCentre();

    EditorView* view_;
    int menuHeight_ = 0;
    std::function<void()> onClosed_;
};

} // namespace fw
