#pragma once

#include <QWidget>

namespace fw {

// A small circled letter i in the accent colour that explains the control beside it with a hover tip. It
// looks and answers alike inside a disabled container: the explanation matters most when a control cannot
// be used. Main thread.
class InfoDot final : public QWidget {
public:
    explicit InfoDot(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace fw
