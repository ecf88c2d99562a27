#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

namespace fw {

// One timing limit of the key-sequence sheet: its label with an info dot, a slider over its range in
// seconds and the value it holds. Main thread.
class SequenceTimingRow final : public QWidget {
public:
    struct Limit {
        QString key; // names the row's parts: "<key>Slider", "<key>Value"
        QString label;
        double minimum = 0;
        double maximum = 0;
        QString help;
    };

    // changed hears every value the user sets by moving the slider.
    SequenceTimingRow(const Limit& limit, double value, std::function<void(double)> changed,
                      QWidget* parent = nullptr);

    double value() const { return value_; }

private:
    void show(double value);

    double value_;
    QLabel* shown_;
};

} // namespace fw
