#pragma once

#include "FakeMenuPresenter.h"
#include "editor/model/EditorRig.h"
#include "editor/views/BindingsPane.h"
#include "editor/views/EditorSignals.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {

// The bindings tab on a real profile library in a temporary folder, the fake desktop, a manual clock and
// menus chosen in advance; counts how often the state announced a new selection.
class BindingsPaneRig : public ::testing::Test, protected EditorRig {
protected:
    FakeMenuPresenter menus;
    std::unique_ptr<EditorSignals> changes;
    QWidget window;
    BindingsPane* pane = nullptr;
    int selectionNotices = 0;
    int bindingSelections = 0;
    int rowRectReports = 0;
    ChangeNotifier::Subscription watch;

    // Opens the editor on the profile "work" the test put into the library and shows the tab.
    EditorState& shown(QSize size = {980, 900}) {
        store.bootstrap();
        open();
        state->requestSwitch("work");
        watch = state->observe([this](std::uint32_t changed) {
            selectionNotices += (changed & EditorState::Selection) != 0 ? 1 : 0;
        });
        Theme::applySheetLook(window);
        changes = std::make_unique<EditorSignals>(*state);
        pane = new BindingsPane(
            *changes, schema,
            [this](const TriggerSpec& trigger) -> std::optional<std::string> {
                const auto found = systemWarnings.find(trigger.identityKey());
                return found != systemWarnings.end() ? std::optional(found->second) : std::nullopt;
            },
            menus,
            {.bindingSelected = [this] { ++bindingSelections; },
             .rowRectsChanged = [this] { ++rowRectReports; }},
            &window);
        pane->setGeometry(QRect(QPoint(), size));
        window.resize(size);
        window.show();
        QCoreApplication::sendPostedEvents();
        return *state;
    }

    template <class W = QWidget> W* find(const char* name) const {
        return window.findChild<W*>(QString::fromLatin1(name));
    }
    BindingsTable& table() const { return pane->table(); }
    QString cell(int row, int column) const { return table().model()->index(row, column).data().toString(); }
    // The ids of the rows the table shows.
    std::vector<Uuid> shownIDs() const {
        std::vector<Uuid> ids;
        for (const auto& row : table().rows().rows()) {
            ids.push_back(row.id);
        }
        return ids;
    }
    std::optional<int> selectedRow() const {
        const auto rows = table().selectionModel()->selectedRows();
        return rows.size() == 1 ? std::optional(rows.front().row()) : std::nullopt;
    }
    QPoint cellCentre(int row, int column) const {
        return table().visualRect(table().model()->index(row, column)).center();
    }
    void clickCell(int row, int column) {
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, cellCentre(row, column));
    }
    // A right click at a point of the list, as the desktop delivers it.
    // A person's right click on the list: the button goes down and up, then the menu is asked for.
    void rightClick(QPoint at) {
        QTest::mousePress(table().viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(table().viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table().viewport()->mapToGlobal(at));
        QApplication::sendEvent(table().viewport(), &event);
    }
};

} // namespace fw
