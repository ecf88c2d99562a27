#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace fw {

class EventLog;

// While a modal dialog is up, writes a "[modal] ⚑" line with the window's and the program's state at each
// event that could take the dialog from the user: losing or gaining the focus, closing, minimising, being
// covered or uncovered, the program losing the focus. So a dialog that vanished can be traced in the log.
// Lives for one dialog; holds its window weakly. Main thread.
class ModalProbe final : public QObject {
public:
    ModalProbe(QWidget& window, EventLog& log);

    // The state line: "vis=… key=… appActive=… policy=…"; a window that is gone is neither.
    static std::string stateLine(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(const char* label);

    QPointer<QWidget> window_;
    EventLog& log_;
};

} // namespace fw
