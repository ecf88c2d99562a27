#pragma once

#include <QObject>
#include <QString>
#include <utility>

class QWidget;

namespace fw {

// Gives a view the program's own tooltip: the tip shows when the pointer enters the view, unless another
// window of the program is in front, and goes when it leaves, the view is hidden or its window is no longer
// the active one. Leaving hides whatever tip is up, not only this view's. A child of the view, so it ends
// with it. Main thread.
class HoverTip final : public QObject {
public:
    static HoverTip& attach(QWidget& view, QString text);

    const QString& text() const { return text_; }
    // Shown from the next time the pointer enters.
    void setText(QString text) { text_ = std::move(text); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HoverTip(QWidget& view, QString text);

    QString text_;
};

} // namespace fw
