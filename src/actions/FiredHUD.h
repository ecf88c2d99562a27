#pragma once

#include "actions/HUDPresenter.h"
#include "base/Executor.h"
#include "base/TimerLoop.h"
#include "platform/Displays.h"
#include "platform/Pointer.h"
#include "profiles/HUDConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The program's on-screen message: when a binding fires, its message appears near the middle or an edge of
// the screen under the pointer and fades away after a moment. A new message replaces the one on screen at
// once, so there is never more than one. Every presentation gets a new generation number; the fade and the
// removal it schedules act only while their generation is still the current one, so a newer message cancels
// them.
class FiredHUD {
public:
    static constexpr double defaultDuration = 1.5;
    // A longer stay is taken for a typing slip; it also keeps the timer's deadline within reach.
    static constexpr double longestDuration = 3600;
    static constexpr double fadeDuration = 0.25;
    // From the edges of the usable area.
    static constexpr double margin = 24;

    // The stay on screen is timed on timers; its end comes back to mainQueue, where everything else runs.
    // One timer loop that runs on the main thread may serve as both.
    FiredHUD(Executor& mainQueue, TimerLoop& timers, const Displays& displays, const Pointer& pointer,
             HUDPresenter& presenter);
    FiredHUD(const FiredHUD&) = delete;
    FiredHUD& operator=(const FiredHUD&) = delete;

    // The process's overlay, published by the composition root once the main queue and the panel exist;
    // null until then, and in tests that publish none. Any thread.
    static FiredHUD* shared();
    static void setShared(FiredHUD* hud);

    // Any thread, returns at once; never blocks the engines' threads. Shows the message of config, its
    // "{{trigger}}" and "{{action}}" replaced by the trigger's description and the action's name. Nothing
    // happens without a config, when it is disabled, or when both texts come out empty.
    void show(const std::optional<HUDConfig>& config, std::string_view trigger, std::string_view action);

    // Main thread.
    std::int64_t generation() const { return generation_; }
    bool showing() const { return showing_; }

private:
    void present(std::string title, std::string subtitle, const HUDConfig& config);
    // The screen under the pointer, else the primary screen.
    std::optional<ScreenInfo> targetScreen(const std::vector<ScreenInfo>& screens) const;
    // Global coordinates, for a card of size points.
    Rect frame(Size size, HUDPosition position) const;
    // On screen, whose frame flips into global coordinates around primaryMaxY, in its pixels.
    Rect placed(Size size, HUDPosition position, const ScreenInfo& screen, double primaryMaxY) const;
    // Where no screen is listed: on the window system's main screen, else at the origin.
    Rect placedOnMainScreen(Size size, HUDPosition position) const;
    void fadeOut(std::int64_t presented);
    void remove(std::int64_t presented);
    // Runs work on the main queue after the delay, unless the overlay is gone by then.
    void after(double seconds, void (FiredHUD::*work)(std::int64_t), std::int64_t presented);

    Executor& mainQueue_;
    TimerLoop& timers_;
    const Displays& displays_;
    const Pointer& pointer_;
    HUDPresenter& presenter_;
    std::int64_t generation_ = 0;
    bool showing_ = false;
    // Work left on the queues holds a weak reference: once the overlay is gone, it does nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace fw
