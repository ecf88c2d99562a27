#pragma once

#include <QIcon>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace fw {

// The program's icon, on every window it shows and on the tray's window. Setting it hands all its sizes to
// every window the program has, the tray's among them, which holds the main thread for a while: right after
// the start that is the time the first key bindings wait in. So it is set late: a moment after the start,
// or sooner when a window of the program is about to show or a view asks for it to draw it. Main thread.
class ApplicationIcon final : public QObject {
public:
    explicit ApplicationIcon(std::function<QIcon()> make);
    ~ApplicationIcon() override;
    ApplicationIcon(const ApplicationIcon&) = delete;
    ApplicationIcon& operator=(const ApplicationIcon&) = delete;

    // The process's icon, installed by the composition root while it lives.
    static void setShared(ApplicationIcon* icon);
    // The application's icon, set first when it has not been yet; without a shared one, whatever the
    // application has.
    static QIcon icon();

    // From now on a window about to show sets it; otherwise it is set after the delay. A window already
    // showing takes it at once.
    void setAfter(std::chrono::milliseconds delay);
    bool isSet() const { return set_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set();

    std::function<QIcon()> make_;
    QTimer timer_;
    bool set_ = false;
};

} // namespace fw
