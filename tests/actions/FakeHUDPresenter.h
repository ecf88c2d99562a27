#pragma once

#include "actions/HUDPresenter.h"
#include "base/Clock.h"

#include <fmt/format.h>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// A message window that draws nothing: it answers a fixed card size, keeps what it was last asked to show,
// and notes every call with the time it came ("1.5 fadeOut 0.25").
class FakeHUDPresenter final : public HUDPresenter {
public:
    explicit FakeHUDPresenter(const Clock& clock)
        : clock_(clock) {}

    Size fittedSize(const HUDContentView&) override { return cardSize; }
    void present(const HUDContentView& content, const Rect& frame) override {
        note("present " + content.title + "|" + content.subtitle);
        shown = content;
        shownFrame = frame;
    }
    void fadeOut(double seconds) override { note(fmt::format("fadeOut {}", seconds)); }
    void dismiss() override { note("dismiss"); }
    std::optional<Rect> mainScreen() const override { return ownScreen; }
    double pixelsPerPoint(const Rect& screen) const override { return screen == scaledScreen ? scale : 1; }

    Size cardSize{200, 60};
    std::vector<std::string> calls;
    std::optional<HUDContentView> shown;
    std::optional<Rect> shownFrame;
    // The window system's main screen; none by default.
    std::optional<Rect> ownScreen;
    // The screen (global frame) with scale pixels to the point; the others have one.
    std::optional<Rect> scaledScreen;
    double scale = 1;

private:
    void note(const std::string& call) { calls.push_back(fmt::format("{} {}", clock_.now(), call)); }

    const Clock& clock_;
};

} // namespace fw
