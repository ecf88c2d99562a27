#pragma once

#include <QObject>
#include <memory>

namespace fw {

// Keeps every window of the program from seeing key presses and releases, shortcuts included, while a
// token lives: the keys typed for the sequence recorder neither type into a field nor press a button. Each
// token filters on its own, so tokens may overlap. Main thread.
class LocalKeySwallower final : public QObject {
public:
    // The swallowing ends when the token is dropped. Needs a QCoreApplication.
    static std::shared_ptr<void> swallow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace fw
