#pragma once

#include "FakeFileDialogs.h"
#include "FakeMenuPresenter.h"
#include "editor/model/EditorRig.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/EditorWindowController.h"
#include "ui/FakeDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace fw {

// The editor window on a real profile library in a temporary folder, the fake desktop, a manual clock,
// menus and alerts answered in advance, and a count of engine reloads.
class EditorWindowRig : public ::testing::Test, protected EditorRig {
protected:
    FakeJournal journal;
    FakeDialogs dialogs{journal};
    FakeMenuPresenter menus;
    FakeFileDialogs files;
    int reconciles = 0;
    int tours = 0;
    int feedbacks = 0;
    EditorWindowController::Environment environment() {
        return {
            .services = [this] { return services(); },
            .menus = menus,
            .dialogs = dialogs,
            .files = files,
            .menuBarFor = {},
            .hooks = {.reconcileProfiles = [this] { ++reconciles; },
                      .replayTour = [this] { ++tours; },
                      .sendFeedback = [this] { ++feedbacks; }},
        };
    }
    EditorWindowController controller{environment()};

    ~EditorWindowRig() override {
        if (controller.window() != nullptr) {
            controller.window()->hide();
        }
    }

    // Two profiles, the second disabled, the first with two bindings.
    void twoProfiles() {
        using namespace ProfileJson;
        put("work", profile("Work", {binding(swipe(3, "up"), action("maximize")),
                                     binding(keyPress(12), action("lockScreen"))}));
        put("games", profile("Games", {binding(swipe(4, "left"), action("lockScreen"))}));
        store.bootstrap();
        store.setEnabled(false, "games");
    }

    EditorState& shown() {
        controller.show();
        return *controller.state();
    }
    template <class W = QWidget> W* find(const char* name) const {
        return controller.window()->findChild<W*>(QString::fromLatin1(name));
    }
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    // Lets queued work run: alerts wait for the state's notification to end.
    static void settle() { QCoreApplication::sendPostedEvents(); }
    // Makes the editor dirty, as typing a name would.
    void renameFirst(const std::string& name) {
        auto list = controller.state()->bindings();
        list.at(0).name = name;
        controller.state()->setBindings(std::move(list));
    }
};

} // namespace fw
