#include "ui/ModalDialog.h"

#include "log/EventLog.h"
#include "ui/ActivationPolicy.h"
#include "ui/MenuBarScreen.h"
#include "ui/ModalDialogView.h"
#include "ui/ModalProbe.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <fmt/format.h>
#include <memory>

namespace fw {

namespace {

const char* text(bool value) {
    return value ? "true" : "false";
}

// As the frame of a window is written elsewhere in the log: "{{x, y}, {width, height}}".
std::string frameText(const QRect& frame) {
    return fmt::format("{{{{{}, {}}}, {{{}, {}}}}}", frame.x(), frame.y(), frame.width(), frame.height());
}

// The window the person is in: the active one, or, while the desktop has yet to hand the focus to a window
// just shown (a question asked as its window comes up), the first of the program's windows on screen.
QWidget* owningWindow(const QWidget& dialog) {
    if (QWidget* active = QApplication::activeWindow(); active && active != &dialog) {
        return active;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::ranges::find_if(windows, [&dialog](const QWidget* window) {
        return window != &dialog && ActivationPolicy::isOrdinaryWindow(*window) && !window->isMinimized();
    });
    return found == windows.end() ? nullptr : *found;
}

// Ties the dialog to the window it is about, else to the window the person is in. A window of its own, it
// could be covered by any other of the program's windows: on Wayland, where no window manager groups an
// application's windows, a click on the window the dialog holds still raised that window over the question,
// which then looked like a window that no longer answered. The desktop keeps a dialog above the window it
// belongs to, and brings that window forward with it.
void keepAboveOwningWindow(QWidget& dialog, const QWidget* about) {
    const QWidget* owner = about ? about : owningWindow(dialog);
    if (!owner || !owner->windowHandle()) {
        return;
    }
    dialog.winId(); // makes the window the tie is set on
    dialog.windowHandle()->setTransientParent(owner->windowHandle());
}

// Over the window it is about, else in the middle of the screen, tied to its owner and in front.
void present(ModalDialogView& view, const ModalQuestion& question) {
    const QWidget* about = question.about && question.about->isVisible() ? question.about : nullptr;
    if (about) {
        centerOver(view, *about);
    } else {
        centerOnMenuBarScreen(view);
    }
    keepAboveOwningWindow(view, about);
    view.show();
    view.raise();
    view.activateWindow();
}

// An offer's window names its heading here until its answer comes.
constexpr const char* offerProperty = "offeredTitle";

// The window of the offer of that heading still waiting for its answer; none.
ModalDialogView* standingOffer(const std::string& title) {
    const QVariant wanted(QString::fromStdString(title));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* view = dynamic_cast<ModalDialogView*>(window);
            view && view->property(offerProperty) == wanted) {
            return view;
        }
    }
    return nullptr;
}

// The offer goes unanswered: its window closes without a word to whoever offered it.
void takeDown(ModalDialogView& view) {
    view.setProperty(offerProperty, QVariant());
    view.whenAnswered({});
    view.close();
}

} // namespace

std::optional<int> ModalDialog::cancelButton(const ModalQuestion& question) {
    if (question.cancel) {
        return question.cancel;
    }
    const std::vector<std::string>& buttons = question.buttons;
    for (std::size_t index = 1; index < buttons.size(); ++index) {
        if (buttons[index] == "Cancel" || buttons[index] == "Quit") {
            return static_cast<int>(index);
        }
    }
    return std::nullopt;
}

std::optional<int> ModalDialog::defaultButton(const ModalQuestion& question) {
    if (question.destructive) {
        return cancelButton(question);
    }
    return question.buttons.empty() ? std::nullopt : std::optional<int>(0);
}

ModalAnswer ModalDialog::run(const ModalQuestion& question, EventLog& log) {
    ModalDialogView view(question);
    const ActivationPolicy::Value previous = ActivationPolicy::current();
    log.append("[modal] run '" + question.title + "' input=" + text(question.input) +
               " prevPolicy=" + std::to_string(static_cast<int>(previous)));
    present(view, question);
    const bool appActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    log.append(std::string("[modal] shown key=") + text(view.isActiveWindow()) +
               " vis=" + text(view.isVisible()) + " frame=" + frameText(view.frameGeometry()) +
               " appActive=" + text(appActive));

    auto probe = std::make_unique<ModalProbe>(view, log);
    const int code = view.runModal();
    log.append("[modal] runModal RETURNED code=" + std::to_string(code) +
               " key=" + text(view.isActiveWindow()) + " vis=" + text(view.isVisible()));
    probe.reset();
    view.hide();
    // Nothing to switch back here: with the dialog gone, the program is what its other windows make it.
    log.append("[modal] done '" + question.title +
               "' → restored policy=" + std::to_string(static_cast<int>(ActivationPolicy::current())));
    return view.answer();
}

void ModalDialog::offer(const ModalQuestion& question, EventLog& log, AnswerHandler answered) {
    if (ModalDialogView* standing = standingOffer(question.title)) {
        log.append("[modal] offer '" + question.title + "' stands already: brought forward");
        standing->raise();
        standing->activateWindow();
        return;
    }
    auto* view = new ModalDialogView(question);
    view->setProperty(offerProperty, QString::fromStdString(question.title));
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowModality(Qt::NonModal);
    log.append("[modal] offer '" + question.title + "'");
    view->whenAnswered(
        [view, &log, title = question.title, answered = std::move(answered)](const ModalAnswer& answer) {
            log.append("[modal] answered '" + title + "' code=" + std::to_string(answer.index));
            view->setProperty(offerProperty, QVariant());
            view->close();
            answered(answer);
        });
    // What the program's end takes down was answered by nobody.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, view, [view] { takeDown(*view); });
    present(*view, question);
}

void ModalDialog::withdraw(const std::string& title, EventLog& log) {
    if (ModalDialogView* standing = standingOffer(title)) {
        log.append("[modal] offer '" + title + "' withdrawn");
        takeDown(*standing);
    }
}

} // namespace fw
