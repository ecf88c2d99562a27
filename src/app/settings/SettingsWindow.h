#pragma once

#include <QWidget>
#include <functional>
#include <optional>

namespace fw {

class SettingsView;
class WindowMenuBars;

// The settings window: titled, closable and minimisable but not resizable, its size following the content.
// Closing (Escape included) only hides it, so it keeps what it holds for the next showing. Main thread.
class SettingsWindow final : public QWidget {
public:
    // menuBars: where the window takes its own copy of the main menu from; none: no menu bar.
    SettingsWindow(SettingsView& content, const WindowMenuBars* menuBars, std::function<void()> closed);

    // Takes the content's size again, after a section came or went. On a screen too short for the whole
    // window, the live log gives up height first and then the sections scroll, so that the window and its
    // buttons stay on the screen.
    void fitContent();
    // As fitContent, for a screen whose free area is this tall.
    void fitTo(int availableHeight);

    // The live log's height for a window this tall with the log at its full height, on a screen whose free
    // area is this tall.
    static int logHeightFor(int fullWindowHeight, int availableHeight);
    // The most the sections may take, this tall when whole, in a window this tall with them whole; none
    // where the screen has room for all of them.
    static std::optional<int> formHeightFor(int windowHeight, int formHeight, int availableHeight);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SettingsView& content_;
    std::function<void()> closed_;
};

} // namespace fw
