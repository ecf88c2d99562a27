#pragma once

#include <QWidget>

namespace fw {

// A container drawn as a card: filled white with a faint outline, its corners rounded. Main thread.
class CardSurface final : public QWidget {
public:
    explicit CardSurface(double cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_;
};

} // namespace fw
