#pragma once

#include "FakeFieldServices.h"
#include "base/ManualClock.h"
#include "base/ManualTimerLoop.h"
#include "editor/views/FieldControl.h"
#include "platform/fake/FakeDesktop.h"
#include "ui/HoverTip.h"

#include <QWidget>
#include <memory>

namespace fw {

// A capture control on a values dictionary of its own, a manual main queue and a fake desktop. The clock
// starts well after zero so that a first start is never taken for one right after a stop.
struct CaptureFieldRig {
    FakeDesktop desktop;
    FakeMenuPresenter menus;
    FakeFileDialogs files;
    FakeTouchCapture touches;
    ManualClock clock{100.0};
    ManualTimerLoop timers{clock};
    FieldValues values;
    QWidget host;
    FieldControl* control = nullptr;
    bool programOn = true; // the program's own switch in its settings

    CaptureFieldRig() { host.resize(480, 80); }

    FieldServices services() {
        FieldServices made = fakeFieldServices(desktop, menus, files, timers, clock, touches,
                                               [](const QKeyEvent& key) -> std::optional<std::int64_t> {
                                                   switch (key.key()) {
                                                   case Qt::Key_A:
                                                       return 0;
                                                   case Qt::Key_Escape:
                                                       return 53;
                                                   case Qt::Key_VolumeUp:
                                                       return 0x10000;
                                                   default:
                                                       return std::nullopt;
                                                   }
                                               });
        made.touchesHandled = [this] { return programOn; };
        return made;
    }
    ValuesBinding binding() {
        return ValuesBinding{[this] { return values; },
                             [this](FieldValues next) {
                                 values = std::move(next);
                                 control->showValues(values);
                             }};
    }
};

// The text of the program's own hover tip on a view; empty without one.
inline QString hoverTipOf(const QWidget& view) {
    for (QObject* child : view.children()) {
        if (const auto* tip = dynamic_cast<const HoverTip*>(child)) {
            return tip->text();
        }
    }
    return {};
}

} // namespace fw
