#include "ui/KeptPlace.h"

#include <QEvent>
#include <QWidget>
#include <optional>

namespace fw {

namespace {

// Remembers the window's place as it hides; gives it back as it shows again, before it is mapped (Qt sends
// the show event first). A window the program placed anew meanwhile keeps that place.
class KeptPlace final : public QObject {
public:
    explicit KeptPlace(QWidget& window)
        : QObject(&window) {
        setObjectName(name);
        window.installEventFilter(this);
    }

    static inline const QString name = QStringLiteral("keptPlace");

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto& window = static_cast<QWidget&>(*watched);
        if (event->spontaneous()) {
            return false; // the desktop's own minimising and restoring keep the place themselves
        }
        if (event->type() == QEvent::Hide) {
            place_ = window.geometry();
            frameCorner_ = window.frameGeometry().topLeft();
        } else if (event->type() == QEvent::Show && place_) {
            const QPoint now = window.geometry().topLeft();
            if (now == frameCorner_ || now == place_->topLeft()) {
                // Qt may not have heard yet that the desktop moved the hidden window, and it sends no move
                // to where it believes the window already is.
                window.setGeometry(place_->translated(1, 0));
                window.setGeometry(*place_);
            }
            place_.reset();
        }
        return false;
    }

private:
    std::optional<QRect> place_;
    QPoint frameCorner_;
};

} // namespace

void keepPlaceWhenShownAgain(QWidget& window) {
    if (window.findChild<QObject*>(KeptPlace::name, Qt::FindDirectChildrenOnly) == nullptr) {
        new KeptPlace(window);
    }
}

} // namespace fw
