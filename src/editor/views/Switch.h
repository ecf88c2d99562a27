#pragma once

#include <QAbstractButton>

namespace fw {

// An on/off switch without a caption: a capsule filled with the accent while on, a white knob at the end
// that is on. A click flips it and emits toggled. The editor's are small; the settings window's are the
// desktop's usual size. Main thread.
class Switch final : public QAbstractButton {
public:
    static constexpr int naturalWidth = 30;
    static constexpr int naturalHeight = 17;

    explicit Switch(QWidget* parent = nullptr);
    Switch(QSize size, QWidget* parent);
    // Shows the state without emitting toggled.
    void setOnQuietly(bool on);
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace fw
