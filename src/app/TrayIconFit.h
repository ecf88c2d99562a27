#pragma once

#include <QObject>

namespace fw {

// Qt shows the status icon in an X11 (XEmbed) tray as a window of its own, 22 device-independent pixels
// square, and asks the tray for no less. Above a device pixel ratio of 1 that is more pixels than a tray of
// fixed height holds: trayer gives the window its own height but keeps the width asked for, and the icon
// stands in a gap as wide again as it is. Whenever the tray gives the window less height than that, the
// window asks for a square of the height it was given instead. Lives no longer than the application
// object; main thread.
class TrayIconFit final : public QObject {
public:
    // Qt's side of the icon's window, in device-independent pixels.
    static constexpr int qtSide = 22;

    // Watches the running application's tray icon windows from now on, including those Qt makes again for
    // a tray that replaces the one before.
    TrayIconFit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace fw
