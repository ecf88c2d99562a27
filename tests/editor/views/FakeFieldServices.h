#pragma once

#include "FakeFileDialogs.h"
#include "FakeMenuPresenter.h"
#include "FakeTouchCapture.h"
#include "editor/views/ClipPlayer.h"
#include "editor/views/FieldControl.h"
#include "log/EventLog.h"
#include "platform/fake/FakeDesktop.h"

#include <utility>

namespace fw {

using KeyCodeOfPress = std::function<std::optional<std::int64_t>(const QKeyEvent&)>;

// The clips play through the build's own clip player module.
inline ClipPlayerStart builtClipPlayer() {
    static EventLog log(std::nullopt, [] { return std::chrono::system_clock::time_point{}; });
    return ClipPlayer::inFolder(QStringLiteral(FW_MODULES_DIR), log);
}

// The field controls' services on the fake desktop, with the test's menus, file pickers, main queue, clock
// and touch capture. Unless the test says otherwise, no key pressed in the editor has a key code.
inline FieldServices fakeFieldServices(
    FakeDesktop& desktop, FakeMenuPresenter& menus, FakeFileDialogs& files, TimerLoop& timers,
    const Clock& clock, FakeTouchCapture& touches,
    KeyCodeOfPress keyCode = [](const QKeyEvent&) { return std::optional<std::int64_t>(); }) {
    FieldServices services{menus,
                           files,
                           desktop.workspace(),
                           desktop.displays(),
                           timers,
                           clock,
                           std::move(keyCode),
                           desktop.inputTap(),
                           desktop.deviceRegistry(),
                           touches,
                           desktop.multitouchSource()};
    services.playClip = builtClipPlayer();
    return services;
}

} // namespace fw
