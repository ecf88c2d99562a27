#include "editor/views/FittedMenu.h"

#include <QApplication>
#include <QProxyStyle>
#include <algorithm>

namespace fw {

namespace {

// The application's look, with menus that scroll where they run out of room rather than adding columns.
class ScrollingMenus final : public QProxyStyle {
public:
    ScrollingMenus()
        : QProxyStyle(QApplication::style()->name()) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Menu_Scrollable) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

FittedMenu::FittedMenu(QWidget* parent)
    : QMenu(parent) {
    auto* style = new ScrollingMenus;
    style->setParent(this);
    setStyle(style);
}

QSize FittedMenu::sizeWithin(const QRect& usable) const {
    const QSize own = QMenu::sizeHint();
    return {own.width(), std::min(own.height(), usable.height())};
}

void FittedMenu::popupAt(const QRect& frame) {
    setMaximumHeight(frame.height());
    // Qt scrolls a menu only when it finds it taller than the whole screen, panels included; a menu taller
    // than the free part alone would show cut off at its foot, without arrows, and the wheel would not move
    // it.
    const bool tallerThanFrame = QMenu::sizeHint().height() > frame.height();
    tallerThanScreen_ = tallerThanFrame;
    popup(frame.topLeft());
    tallerThanScreen_ = false;
    // Qt moves a menu it takes for taller than the screen to the screen's top, which may be a panel's place.
    setGeometry(frame);
    if (!tallerThanFrame) {
        return;
    }
    const auto actions = this->actions();
    const auto checked =
        std::find_if(actions.begin(), actions.end(), [](QAction* a) { return a->isChecked(); });
    if (checked != actions.end()) {
        setActiveAction(*checked);
    }
}

QSize FittedMenu::sizeHint() const {
    QSize size = QMenu::sizeHint();
    if (tallerThanScreen_) {
        size.setHeight(QWIDGETSIZE_MAX);
    }
    return size;
}

} // namespace fw
