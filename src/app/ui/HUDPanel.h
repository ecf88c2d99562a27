#pragma once

#include "actions/HUDPresenter.h"
#include "app/ui/HUDCard.h"

#include <functional>
#include <memory>

namespace fw {

// The on-screen message's window: a borderless, translucent panel above every other window and on every
// desktop, out of the taskbar and the window switcher. It never takes the keyboard focus, never activates
// the program and lets every click through to what lies below. A new window is made for each message.
// Main thread.
class HUDPanel final : public HUDPresenter {
public:
    // composited: whether the desktop shows what lies behind a translucent window, asked for each message.
    // Where it does not, the window keeps to the card's rounded shape and goes without its shadow.
    explicit HUDPanel(std::function<bool()> composited = [] { return true; })
        : composited_(std::move(composited)) {}

    Size fittedSize(const HUDContentView& content) override;
    void present(const HUDContentView& content, const Rect& frame) override;
    void fadeOut(double seconds) override;
    void dismiss() override;
    std::optional<Rect> mainScreen() const override;
    double pixelsPerPoint(const Rect& screen) const override;

private:
    std::function<bool()> composited_;
    std::unique_ptr<HUDCard> window_;
};

} // namespace fw
