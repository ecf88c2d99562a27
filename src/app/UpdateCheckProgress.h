#pragma once

#include <QWidget>
#include <functional>

namespace fw {

// Shows that a check the user asked for is under way: a small window with the heading "Checking for
// Updates…", a busy bar and Cancel. Cancel, Escape or closing the window calls cancelled; the window stays
// until it is deleted. It does not hold up the rest of the program. Main thread.
class UpdateCheckProgress final : public QWidget {
public:
    explicit UpdateCheckProgress(std::function<void()> cancelled);

    // In the middle of the screen, in front; again in front when it is up already.
    void present();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> cancelled_;
};

} // namespace fw
