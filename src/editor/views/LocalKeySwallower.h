#pragma once

#include <QObject>
#include <memory>

namespace fw {

// Keeps every window of the program from seeing key presses and releases (shortcuts included) while a token
// lives: the keys typed into the sequence recorder neither type into a field nor press a button. Tokens may
// overlap; the keys come back when the last one goes. Main thread.
class LocalKeySwallower final : public QObject {
public:
    // A token for the recorder; the swallowing ends when it is dropped. Needs a QApplication.
    static std::shared_ptr<void> swallow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace fw
