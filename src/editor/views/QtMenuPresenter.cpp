#include "editor/views/QtMenuPresenter.h"

#include "editor/views/FittedMenu.h"
#include "ui/LiteralLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <optional>

namespace fw {

namespace {

// The item a list's menu is about, when a key asked for it: its current item, where it shows.
std::optional<QRect> currentItem(const QWidget& focused) {
    const auto* list = qobject_cast<const QAbstractItemView*>(&focused);
    if (list == nullptr) {
        return std::nullopt;
    }
    const QRect item = list->visualRect(list->currentIndex()) & list->viewport()->rect();
    if (item.isEmpty()) {
        return std::nullopt;
    }
    return QRect(list->viewport()->mapToGlobal(item.topLeft()), QSize(0, item.height()));
}

// What a menu opens next to. A chooser's menu opens just below its face, whether a click or a key asked for
// it. Any other menu (a list's, say) opens at the pointer when the pointer is on what asked for it; a key
// leaves the pointer anywhere on the desktop, and there the menu would open far from what the keyboard is
// working on: then it opens just below the list's current item, or else just below the control.
QRect anchorFor(const QWidget* focused) {
    const QRect pointer(QCursor::pos(), QSize(0, 0));
    if (focused == nullptr) {
        return pointer;
    }
    const bool chooser = qobject_cast<const QAbstractButton*>(focused) != nullptr;
    if (!chooser && focused->rect().contains(focused->mapFromGlobal(pointer.topLeft()))) {
        return pointer;
    }
    if (const auto item = currentItem(*focused)) {
        return *item;
    }
    return {focused->mapToGlobal(QPoint(0, 0)), QSize(0, focused->height())};
}

} // namespace

FittedMenu* QtMenuPresenter::build(const std::vector<PopupOption>& options,
                                   const std::optional<std::string>& selected, PickHandler onPick,
                                   QWidget* parent) {
    auto* menu = new FittedMenu(parent);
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
    FittedMenu* menu = build(options, selected, std::move(onPick), window);
    const QRect anchor = anchorFor(QApplication::focusWidget());
    const QScreen* screen = QGuiApplication::screenAt(anchor.topLeft());
    if (screen == nullptr) {
        screen = window->screen();
    }
    const QRect usable = screen->availableGeometry();
    const QSize size = menu->sizeWithin(usable);
    menu->popupAt(QRect(placeNextTo(usable, anchor, size), size));
}

QPoint QtMenuPresenter::placeNextTo(const QRect& usable, const QRect& anchor, const QSize& menu) {
    const int below = anchor.top() + anchor.height();
    const int above = anchor.top() - menu.height();
    const int bottom = usable.top() + usable.height();
    int y = below;
    if (below + menu.height() > bottom) {
        // Where neither side has room, the menu takes the whole height it can from the bottom up.
        y = above >= usable.top() ? above : std::max(usable.top(), bottom - menu.height());
    }
    const int x =
        std::max(usable.left(), std::min(anchor.left(), usable.left() + usable.width() - menu.width()));
    return {x, y};
}

} // namespace fw
