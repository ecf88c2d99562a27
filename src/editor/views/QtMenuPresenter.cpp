#include "editor/views/QtMenuPresenter.h"

#include "ui/LiteralLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace fw {

namespace {

// A chooser's menu opens just below its face, whether a click or a key asked for it. Any other menu (a
// list's, say) opens at the pointer when the pointer is on what asked for it; a key leaves the pointer
// anywhere on the desktop, and there the menu would open far from what the keyboard is working on: then it
// opens just below the control too.
QPoint placeFor(const QWidget* focused) {
    const QPoint pointer = QCursor::pos();
    if (focused == nullptr) {
        return pointer;
    }
    const bool chooser = qobject_cast<const QAbstractButton*>(focused) != nullptr;
    if (!chooser && focused->rect().contains(focused->mapFromGlobal(pointer))) {
        return pointer;
    }
    return focused->mapToGlobal(QPoint(0, focused->height()));
}

} // namespace

QMenu* QtMenuPresenter::build(const std::vector<PopupOption>& options,
                              const std::optional<std::string>& selected, PickHandler onPick,
                              QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PopupOption& option : options) {
        if (option.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(literalLabel(QString::fromStdString(option.label)));
        action->setEnabled(!option.disabled);
        // Only the selected entries are checkable: the desktop's style may draw an empty box for the rest.
        const bool chosen = selected.has_value() && *selected == option.value;
        action->setCheckable(chosen);
        action->setChecked(chosen);
        action->setData(QString::fromStdString(option.value));
    }
    QObject::connect(menu, &QMenu::triggered, menu, [onPick = std::move(onPick)](QAction* action) {
        if (onPick && action->data().typeId() == QMetaType::QString) {
            onPick(action->data().toString().toStdString());
        }
    });
    return menu;
}

void QtMenuPresenter::present(std::vector<PopupOption> options, std::optional<std::string> selected,
                              PickHandler onPick) {
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr) {
        return;
    }
    build(options, selected, std::move(onPick), window)->popup(placeFor(QApplication::focusWidget()));
}

} // namespace fw
