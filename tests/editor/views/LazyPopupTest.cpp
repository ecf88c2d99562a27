/*
 * Checks the chooser LazyPopup and the Qt menu presenter it asks for menus. A LazyPopup holds
 * options, a selected value and a pick handler, and on a click or a key hands them to its
 * MenuPresenter. FakeMenuPresenter records each request and chooses entries by label, while
 * QtMenuPresenter::build turns the same options into a QMenu with checked and disabled actions,
 * and placeNextTo chooses where that menu opens within the usable screen. The later tests grab the
 * widgets' pixels to compare the focus ring, the badge, the title and the disabled look with Theme
 * colours.
 */
#include "editor/views/LazyPopup.h"

#include "FakeMenuPresenter.h"
#include "editor/views/FittedMenu.h"
#include "editor/views/QtMenuPresenter.h"
#include "editor/views/Switch.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace fw {
namespace {

// The empty string is a real value here, labelled "None", and is not treated as "no value".
const std::vector<PopupOption> fruit = {{"a", "Apple", false}, {"b", "Banana", false}, {"", "None", false}};

struct MenuRow {
    std::string label; // as the menu shows it
    bool enabled;
    bool checked;
};

// Reduces a built menu to one row per action, shown as a dash for a separator and otherwise its
// label, together with the enabled and checked flags.
std::vector<MenuRow> rowsOf(const QMenu& menu) {
    std::vector<MenuRow> rows;
    for (const QAction* action : menu.actions()) {
        // iconText is the label as the menu shows it, so the labels compared later are the ones a
        // person reads.
        const QString shown = action->isSeparator() ? QStringLiteral("—") : action->iconText();
        rows.push_back({shown.toStdString(), action->isEnabled(), action->isChecked()});
    }
    return rows;
}

// build is given no parent, so the returned menu is wrapped at once and each test owns and frees
// it.
std::unique_ptr<QMenu> built(const std::vector<PopupOption>& options,
                             const std::optional<std::string>& selected, PickHandler onPick = {}) {
    return std::unique_ptr<QMenu>(QtMenuPresenter::build(options, selected, std::move(onPick), nullptr));
}

TEST(LazyPopup, AClickShowsTheEntriesOfTheLastUpdateAndThePickReachesItsOwnHandler) {
    FakeMenuPresenter presenter;
    // Two popups share one presenter, so this test shows that each pick still reaches its own
    // popup's handler.
    LazyPopup first(presenter, 160);
    LazyPopup second(presenter, 160);
    std::vector<std::string> firstPicks;
    std::vector<std::string> secondPicks;
    first.setOptions(fruit);
    first.setSelectedValue("b");
    first.setOnPick([&](const std::string& value) { firstPicks.push_back(value); });
    second.setOptions({{"x", "Xylophone", false}});
    second.setOnPick([&](const std::string& value) { secondPicks.push_back(value); });

    QTest::mouseClick(&first, Qt::LeftButton);
    // A click records a single menu request carrying the options and the selection as they stood
    // at that moment.
    ASSERT_EQ(presenter.menus.size(), 1U);
    EXPECT_EQ(presenter.menus[0].options, fruit);
    EXPECT_EQ(presenter.menus[0].selected, "b");
    QTest::mouseClick(&second, Qt::LeftButton);
    // The choice goes to the menu opened last, which belongs to the second popup, so the first
    // popup's handler stays empty.
    EXPECT_TRUE(presenter.choose("Xylophone"));
    EXPECT_TRUE(firstPicks.empty());
    EXPECT_EQ(secondPicks, std::vector<std::string>{"x"});

    // Entries changed between two clicks show in the next menu; the empty value is picked like any other.
    first.setOptions({{"", "Nothing", false}, {"c", "Cherry", true}});
    first.setSelectedValue(std::nullopt);
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_EQ(presenter.menus.back().options.size(), 2U);
    EXPECT_EQ(presenter.menus.back().selected, std::nullopt);
    // Cherry is disabled, so choosing it fails and adds no pick.
    EXPECT_FALSE(presenter.choose("Cherry")) << "disabled";
    EXPECT_TRUE(presenter.choose("Nothing"));
    EXPECT_EQ(firstPicks, std::vector<std::string>{""});
}

TEST(QtMenuPresenter, ChecksExactlyTheEntriesWhoseValueIsSelectedAndGreysDisabledOnes) {
    const std::vector<PopupOption> options = {
        {"a", "One", false}, {"a", "Two", false}, {"b", "Three", true}, {"", "Four", false}};
    struct Case {
        std::optional<std::string> selected;
        std::vector<bool> checked;
    };
    const Case cases[] = {
        {std::nullopt, {false, false, false, false}}, // no selection
        {"zzz", {false, false, false, false}},        // selection equal to no value
        {"a", {true, true, false, false}},            // duplicate values are both checked
        {"b", {false, false, true, false}},           // disabled and selected: checked, still greyed
        {"", {false, false, false, true}},            // the empty value is a value
        {"A", {false, false, false, false}},          // exact comparison
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.value_or("<none>"));
        const auto menu = built(options, c.selected);
        const auto rows = rowsOf(*menu);
        // The menu has exactly one action per option, in the options' order, whatever the
        // selection is.
        ASSERT_EQ(rows.size(), 4U);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].label, options[i].label);
            EXPECT_EQ(rows[i].checked, c.checked[i]) << i;
            EXPECT_EQ(rows[i].enabled, !options[i].disabled) << i;
        }
    }
    // An empty option list still builds a menu, one with no actions, even when a value is
    // selected.
    EXPECT_TRUE(built({}, "a")->actions().isEmpty()) << "an empty list makes a menu without entries";
}

TEST(QtMenuPresenter, LabelsFromDataShowAsWrittenAndALineSetsEntriesApart) {
    // PopupOption::line() becomes a separator, and ampersands in the labels are data rather than
    // mnemonic markers.
    const auto menu =
        built({{"r", "R&D", false}, PopupOption::line(), {"q", "Q&&A & more", false}}, std::nullopt);
    const auto rows = rowsOf(*menu);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].label, "R&D");
    EXPECT_EQ(rows[1].label, "—");
    EXPECT_EQ(rows[2].label, "Q&&A & more");
}

TEST(QtMenuPresenter, ChoosingAnEntryHandsOverItsValueAndADisabledOneCannotBeChosen) {
    std::vector<std::string> picks;
    const auto menu = built({{"a", "One", false}, {"b", "Two", true}, {"", "Three", false}}, "a",
                            [&](const std::string& value) { picks.push_back(value); });
    const auto actions = menu->actions();
    // The disabled "Two" is triggered first and hands over nothing, so the picks list only "" and
    // then "a", in the order they were triggered.
    actions[1]->trigger();
    actions[2]->trigger();
    actions[0]->trigger();
    EXPECT_EQ(picks, (std::vector<std::string>{"", "a"}));
    // Built without a handler, or dismissed: nothing is called and nothing breaks.
    built(fruit, std::nullopt)->actions()[0]->trigger();
    EXPECT_EQ(picks.size(), 2U);
}

TEST(QtMenuPresenter, AChoosersMenuOpensBelowItByClickOrKeyAndAListsMenuAtThePointer) {
    QtMenuPresenter presenter;
    QWidget window;
    window.setGeometry(40, 40, 300, 120);
    LazyPopup popup(presenter, 160, &window);
    popup.setOptions(fruit);
    popup.move(20, 30);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    popup.setFocus();
    // Asks for the menu and reads the geometry of the popup that is then active. It deletes that
    // popup so that the next ask finds none left open.
    const auto openedAt = [](auto ask) {
        ask();
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        const QRect where = menu ? menu->geometry() : QRect();
        delete menu;
        return where;
    };
    const auto opened = [&](auto ask) { return openedAt(ask).topLeft(); };

    // A chooser's menu opens at the bottom-left of its face, LazyPopup::height below its top.
    const QPoint below = popup.mapToGlobal(QPoint(0, LazyPopup::height));
    QCursor::setPos(popup.mapToGlobal(QPoint(30, 8)));
    EXPECT_EQ(opened([&] { QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(30, 8)); }), below);
    // The pointer rests far from the control the keyboard works on.
    QCursor::setPos(window.mapToGlobal(QPoint(280, 110)));
    // Opened by key, the menu still lands below the chooser and not at the pointer, which was
    // moved away on purpose.
    EXPECT_EQ(opened([&] { QTest::keyClick(&popup, Qt::Key_Space); }), below);

    // A list is no chooser: its menu opens where it was clicked, or below it when asked for by key.
    QWidget list(&window);
    list.setGeometry(20, 60, 200, 50);
    list.setFocusPolicy(Qt::StrongFocus);
    list.show();
    list.setFocus();
    const auto ask = [&] { presenter.present(fruit, std::nullopt, {}); };
    const QPoint onList = list.mapToGlobal(QPoint(50, 20));
    QCursor::setPos(onList);
    // When the pointer is over the focused list, the menu opens right at the pointer.
    EXPECT_EQ(opened(ask), onList);
    QCursor::setPos(window.mapToGlobal(QPoint(280, 10)));
    // With the pointer off the list, the menu opens at the list's bottom-left, y = 50, which is
    // the list's height.
    EXPECT_EQ(opened(ask), list.mapToGlobal(QPoint(0, 50)));

    // A list of items asked by key opens the menu of its current item just below that item.
    QListWidget items(&window);
    items.setGeometry(20, 30, 200, 80);
    items.addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    items.show();
    items.setFocus();
    items.setCurrentRow(1);
    const QRect two = items.visualItemRect(items.item(1));
    // The position is the current row's bottom-left plus one pixel, in viewport coordinates, so
    // the menu starts just under row "two".
    EXPECT_EQ(opened(ask), items.viewport()->mapToGlobal(two.bottomLeft() + QPoint(0, 1)));
    items.setCurrentRow(-1);
    EXPECT_EQ(opened(ask), items.mapToGlobal(QPoint(0, 80))) << "without one, below the list";

    // Low on the screen, the trigger kinds' menu opened over its own chooser, down to the screen's edge:
    // with no room below, a chooser's menu opens just above its face instead.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is moved to 80 pixels above the bottom of the usable area, which leaves no room
    // below the chooser for the menu.
    window.move(screen.left() + 40, screen.bottom() - 80);
    popup.setFocus();
    QCursor::setPos(popup.mapToGlobal(QPoint(30, 8)));
    const QRect menu = openedAt([&] { QTest::mouseClick(&popup, Qt::LeftButton, {}, QPoint(30, 8)); });
    // The menu's bottom edge ends one pixel above the chooser's top, so the menu sits right above
    // the face.
    EXPECT_EQ(menu.bottomLeft() + QPoint(0, 1), popup.mapToGlobal(QPoint(0, 0)));
}

// A 1280 × 800 screen with a 24-pixel panel along its bottom, and a chooser's face 22 high at x = 300.
TEST(QtMenuPresenter, AMenuOpensBelowWhereItFitsElseAboveAndNeverOverThePanel) {
    // The usable area is 800 − 24 = 776 pixels high. Below a face means from faceTop + 22, and the
    // menu fits there if that plus its height stays within 776. For example, 454 + 22 + 300 = 776
    // fits, while 455 gives 777, so that case opens above at 455 − 300 = 155. If neither side
    // fits, the menu goes as low as it fits, 776 − 460 = 316, and at the right edge x becomes 1280
    // − 1100 = 180.
    const QRect usable(0, 0, 1280, 776);
    struct Case {
        const char* situation;
        int faceTop;
        QSize menu;
        QPoint expected;
    };
    const Case cases[] = {
        {"room below", 400, {200, 300}, {300, 422}},
        {"ends exactly at the panel", 454, {200, 300}, {300, 476}},
        {"one pixel into the panel: above", 455, {200, 300}, {300, 155}},
        {"above starts exactly at the top", 460, {200, 460}, {300, 0}},
        {"one pixel short above too: as low as it fits", 459, {200, 460}, {300, 316}},
        {"taller than the screen: from the top", 299, {200, 900}, {300, 0}},
        {"at the right edge", 400, {1100, 300}, {180, 422}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        EXPECT_EQ(QtMenuPresenter::placeNextTo(usable, QRect(300, c.faceTop, 0, 22), c.menu), c.expected);
    }
}

TEST(LazyPopup, TheKeyboardsFocusRingsAChooserAndASwitchAndAClicksDoesNot) {
    FakeMenuPresenter presenter;
    QWidget sheet;
    Theme::applySheetLook(sheet);
    LazyPopup popup(presenter, 160, &sheet);
    popup.setTitle(QStringLiteral("Swipe"));
    popup.move(10, 10);
    Switch toggle(&sheet);
    toggle.move(10, 50);
    sheet.resize(200, 90);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // Samples the pixel one in from the control's left edge at mid-height, where a ring would be
    // drawn.
    const auto edge = [](QWidget& control) {
        return control.grab().toImage().pixelColor(1, control.height() / 2);
    };
    const QColor popupAtRest = edge(popup), toggleAtRest = edge(toggle);

    QTest::mouseClick(&popup, Qt::LeftButton);
    ASSERT_TRUE(popup.hasFocus());
    // Focus that came from a click draws no ring.
    EXPECT_EQ(edge(popup), popupAtRest) << "a click's focus";
    QTest::keyClick(&popup, Qt::Key_Tab);
    ASSERT_TRUE(toggle.hasFocus());
    EXPECT_TRUE(near(edge(toggle), Theme::ink(), 40)) << "the switch's ring";
    // Tabbing away takes the ring off the chooser as the switch gains it.
    EXPECT_EQ(edge(popup), popupAtRest) << "the ring leaves with the focus";
    QTest::keyClick(&toggle, Qt::Key_Tab);
    ASSERT_TRUE(popup.hasFocus());
    EXPECT_TRUE(near(edge(popup), Theme::ink(), 40)) << "the chooser's ring";
    EXPECT_EQ(edge(toggle), toggleAtRest);

    // Once the keyboard was used, a click still brings no ring, and a click on the ringed control ends its
    // ring.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    ASSERT_TRUE(toggle.hasFocus());
    ASSERT_TRUE(toggle.isChecked());
    // A click after keyboard use still brings no ring, so the ring depends on how this focus
    // arrived, not on whether the keyboard was used earlier.
    EXPECT_FALSE(near(edge(toggle), Theme::ink(), 40)) << "a click's focus after the keyboard's";
    QTest::keyClick(&toggle, Qt::Key_Tab);
    ASSERT_TRUE(popup.hasFocus());
    EXPECT_TRUE(near(edge(popup), Theme::ink(), 40)) << "the keyboard's ring is back";
    QTest::mouseClick(&popup, Qt::LeftButton);
    ASSERT_TRUE(popup.hasFocus());
    EXPECT_EQ(edge(popup), popupAtRest) << "clicked where the ring was";
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    sheet.grab().save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/focus-ring-after-click.png"));
}

TEST(LazyPopup, DrawsTheTitleOnAWhiteFieldWithTheAccentBadgeAtTheTrailingEdge) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    FakeMenuPresenter presenter;
    QWidget sheet;
    Theme::applySheetLook(sheet);
    sheet.resize(220, 60);
    LazyPopup shortTitle(presenter, 160, &sheet);
    shortTitle.setTitle(QStringLiteral("Swipe"));
    shortTitle.move(10, 6);
    LazyPopup longTitle(presenter, 160, &sheet);
    longTitle.setTitle(QStringLiteral("Move the window to the next display and keep its size"));
    longTitle.move(10, 32);
    sheet.show();
    const QImage image = sheet.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(FW_UI_SNAPSHOTS_DIR "/lazy-popup.png");

    for (const LazyPopup* popup : {&shortTitle, &longTitle}) {
        // Every popup is 160 by LazyPopup::height whatever its title's length.
        EXPECT_EQ(popup->size(), QSize(160, LazyPopup::height));
        const QRect badge = popup->badgeRect().translated(popup->pos());
        // The 16 × 16 badge ends three pixels inside the popup's right edge.
        EXPECT_EQ(badge.right(), popup->geometry().right() - 3);
        EXPECT_EQ(badge.size(), QSize(16, 16));
        EXPECT_EQ(image.pixel(badge.left() + 2, badge.top() + 8), Theme::sky().rgb()) << "the badge's edge";
        EXPECT_GT(countPixels(image, badge, [](const QColor& c) { return near(c, Qt::white, 40); }), 6)
            << "the white chevrons";
        // The field at (4, 11) inside the popup is pure white.
        EXPECT_EQ(image.pixel(popup->x() + 4, popup->y() + 11), QColor(Qt::white).rgb()) << "the field";
        const QRect title = popup->titleRect().translated(popup->pos());
        // More than 20 dark pixels mean the title was drawn inside titleRect.
        EXPECT_GT(countPixels(image, title, [](const QColor& c) { return c.lightness() < 120; }), 20);
        // Nothing of the title reaches the badge: a long one is cut short.
        EXPECT_EQ(countPixels(image,
                              QRect(title.right() + 1, popup->y() + 4, badge.left() - title.right() - 1, 14),
                              [](const QColor& c) { return c.lightness() < 120; }),
                  0);
    }
    // The sheet around the popups keeps the canvas colour.
    EXPECT_EQ(image.pixel(2, 2), Theme::canvas().rgb());

    // Disabled, it ignores clicks and looks it: a faded title and badge.
    shortTitle.setEnabled(false);
    const QImage faded = shortTitle.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect badge = shortTitle.badgeRect();
    EXPECT_NE(faded.pixel(badge.left() + 2, badge.top() + 8), Theme::sky().rgb());
    // Disabled, the title draws no dark pixels at all.
    EXPECT_EQ(countPixels(faded, shortTitle.titleRect(), [](const QColor& c) { return c.lightness() < 120; }),
              0);
    QTest::mouseClick(&shortTitle, Qt::LeftButton);
    // A click on the disabled popup asks the presenter for no menu.
    EXPECT_TRUE(presenter.menus.empty());
}

} // namespace
} // namespace fw
