#include "actions/FiredHUD.h"

#include "actions/Screens.h"
#include "base/UnicodeText.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace fw {

namespace {

std::atomic<FiredHUD*> sharedHUD{nullptr};

std::string replacingAll(std::string_view text, std::string_view placeholder, std::string_view value) {
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(placeholder); at != std::string_view::npos;
         at = text.find(placeholder, from)) {
        result.append(text.substr(from, at - from)).append(value);
        from = at + placeholder.size();
    }
    return result.append(text.substr(from));
}

std::string messageText(const std::optional<std::string>& text, std::string_view trigger,
                        std::string_view action) {
    const std::string named =
        replacingAll(replacingAll(text.value_or(""), "{{trigger}}", trigger), "{{action}}", action);
    return std::string(trimmedWhitespace(named));
}

double stayDuration(const std::optional<double>& duration) {
    if (!duration || std::isnan(*duration)) {
        return FiredHUD::defaultDuration;
    }
    return std::clamp(*duration, 0.0, FiredHUD::longestDuration);
}

// The nine positions run row by row from the top left: the column and row of a position, 0 to 2 each.
int column(HUDPosition position) {
    return static_cast<int>(position) % 3;
}
int row(HUDPosition position) {
    return static_cast<int>(position) / 3;
}

// The card's bottom-left corner in screen coordinates (y up): the columns keep to the usable area, the top
// and bottom rows too, but the middle row centres on the whole screen. The margin is scaled as the size is.
Point origin(Size size, HUDPosition position, const ScreenInfo& screen, double pixelsPerPoint) {
    const Rect& usable = screen.usableFrame;
    const double margin = FiredHUD::margin * pixelsPerPoint;
    const double xs[] = {usable.minX() + margin, usable.midX() - size.width / 2,
                         usable.maxX() - size.width - margin};
    const double ys[] = {usable.maxY() - size.height - margin, screen.frame.midY() - size.height / 2,
                         usable.minY() + margin};
    return {xs[column(position)], ys[row(position)]};
}

} // namespace

FiredHUD::FiredHUD(Executor& mainQueue, TimerLoop& timers, const Displays& displays, const Pointer& pointer,
                   HUDPresenter& presenter)
    : mainQueue_(mainQueue)
    , timers_(timers)
    , displays_(displays)
    , pointer_(pointer)
    , presenter_(presenter) {}

FiredHUD* FiredHUD::shared() {
    return sharedHUD.load();
}

void FiredHUD::setShared(FiredHUD* hud) {
    sharedHUD.store(hud);
}

void FiredHUD::show(const std::optional<HUDConfig>& config, std::string_view trigger,
                    std::string_view action) {
    if (!config || config->enabled == false) {
        return;
    }
    std::string title = messageText(config->title, trigger, action);
    std::string subtitle = messageText(config->subtitle, trigger, action);
    if (title.empty() && subtitle.empty()) {
        return;
    }
    mainQueue_.post([this, alive = std::weak_ptr(alive_), title = std::move(title),
                     subtitle = std::move(subtitle), config = *config]() mutable {
        if (alive.lock()) {
            present(std::move(title), std::move(subtitle), config);
        }
    });
}

void FiredHUD::present(std::string title, std::string subtitle, const HUDConfig& config) {
    const std::int64_t presented = ++generation_;
    if (showing_) {
        presenter_.dismiss();
        showing_ = false;
    }
    const auto content = HUDContentView::make(std::move(title), std::move(subtitle), config);
    const Size size = presenter_.fittedSize(content);
    presenter_.present(content, frame(size, config.position.value_or(HUDPosition::center)));
    showing_ = true;
    after(stayDuration(config.duration), &FiredHUD::fadeOut, presented);
}

std::optional<ScreenInfo> FiredHUD::targetScreen(const std::vector<ScreenInfo>& screens) const {
    if (auto under = Screens::screenAt(screens, pointer_.location())) {
        return under;
    }
    const auto primary =
        std::ranges::find(screens, Point{0, 0}, [](const ScreenInfo& screen) { return screen.frame.origin; });
    if (primary != screens.end()) {
        return *primary;
    }
    // The screen list starts with the primary screen.
    return screens.empty() ? std::nullopt : std::optional(screens.front());
}

Rect FiredHUD::frame(Size size, HUDPosition position) const {
    const auto screens = displays_.screens();
    const auto screen = targetScreen(screens);
    if (!screen) {
        return placedOnMainScreen(size, position);
    }
    return placed(size, position, *screen, screens.front().frame.maxY());
}

Rect FiredHUD::placed(Size size, HUDPosition position, const ScreenInfo& screen, double primaryMaxY) const {
    const double scale = presenter_.pixelsPerPoint(flipScreenRect(screen.frame, primaryMaxY));
    const Size scaled{size.width * scale, size.height * scale};
    return flipScreenRect({origin(scaled, position, screen, scale), scaled}, primaryMaxY);
}

Rect FiredHUD::placedOnMainScreen(Size size, HUDPosition position) const {
    const auto main = presenter_.mainScreen();
    if (!main) {
        return {Point{0, 0}, size};
    }
    // The screen mirrored about its own middle row is itself: placed in screen coordinates, the card flips
    // back into global ones. The window system tells no usable area apart.
    return placed(size, position, ScreenInfo{.frame = *main, .usableFrame = *main},
                  main->minY() + main->maxY());
}

void FiredHUD::fadeOut(std::int64_t presented) {
    if (presented != generation_) {
        return;
    }
    presenter_.fadeOut(fadeDuration);
    after(fadeDuration, &FiredHUD::remove, presented);
}

void FiredHUD::remove(std::int64_t presented) {
    if (presented != generation_) {
        return;
    }
    presenter_.dismiss();
    showing_ = false;
}

void FiredHUD::after(double seconds, void (FiredHUD::*work)(std::int64_t), std::int64_t presented) {
    // The timer's thread only hands the work over; the overlay's state is touched on the main queue alone.
    timers_.scheduleOnce(seconds,
                         [this, &mainQueue = mainQueue_, alive = std::weak_ptr(alive_), work, presented] {
                             mainQueue.post([this, alive, work, presented] {
                                 if (alive.lock()) {
                                     (this->*work)(presented);
                                 }
                             });
                         });
}

} // namespace fw
