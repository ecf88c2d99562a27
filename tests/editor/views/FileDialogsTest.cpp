/*
 * Checks the file panels: the name filter built from a panel's suffixes, the panel size fitted to
 * the screen less the window frame allowance, the start folder, the detail view and the widths of
 * the list's columns. The panels are real modal QFileDialogs. Before each call a zero-delay timer
 * is queued, so its callback runs inside the dialog's own event loop, inspects the active modal
 * widget and rejects it, which makes the chooser return nothing.
 */
#include "editor/views/QtFileDialogs.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TemporaryFolder.h"
#include "ui/WindowFrame.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(QtFileDialogs, OffersOnlyTheGivenEndingsOrAnyFile) {
    // No suffixes give an empty filter, so any file is offered; several suffixes are joined by
    // spaces in one "Files" filter.
    EXPECT_EQ(QtFileDialogs::nameFilter({}), QString());
    FilePanel panel;
    panel.suffixes = {"fwprofile"};
    EXPECT_EQ(QtFileDialogs::nameFilter(panel), "Files (*.fwprofile)");
    panel.suffixes = {"json", "json5"};
    EXPECT_EQ(QtFileDialogs::nameFilter(panel), "Files (*.json *.json5)");
}

// Opened, a panel lists names with their sizes and dates, as large as it can up to its own size, and starts
// in the person's home folder unless told where.
TEST(QtFileDialogs, OpenAtHomeListingNamesSizesAndDatesAtASizeTheScreenHolds) {
    // Screens large enough get the full panel size. Smaller ones limit each side on its own: at
    // 800×600 only the width loses the frame allowance, while at 700×500 both sides do.
    const QSize frame = windowFrameAllowance;
    EXPECT_EQ(QtFileDialogs::sizeOn({0, 0, 1920, 1200}), QtFileDialogs::panelSize);
    EXPECT_EQ(QtFileDialogs::sizeOn({0, 28, 1366, 740}), QtFileDialogs::panelSize);
    EXPECT_EQ(QtFileDialogs::sizeOn({0, 0, 800, 600}), QSize(800 - frame.width(), 540));
    EXPECT_EQ(QtFileDialogs::sizeOn({0, 0, 700, 500}), QSize(700, 500) - frame);

    const TemporaryFolder home;
    const TemporaryFolder elsewhere;
    // Pointing HOME at a temporary folder gives the default start folder a known path to compare
    // with.
    const ScopedEnvironmentVariable homeVariable("HOME", home.path().c_str());
    QtFileDialogs panels;
    QSize shown;
    bool detailed = false;
    QString startedIn;
    // The timer fires only once the modal dialog's loop is running, so the callback finds the
    // dialog open.
    const auto answerByCancelling = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->size();
            detailed = dialog->viewMode() == QFileDialog::Detail;
            startedIn = dialog->directory().absolutePath();
            dialog->reject();
        });
    };
    answerByCancelling();
    EXPECT_EQ(
        panels.chooseToOpen({.title = "Import Profile", .folder = {}, .proposedName = {}, .suffixes = {}}),
        std::nullopt);
    EXPECT_EQ(shown, QtFileDialogs::panelSize);
    EXPECT_TRUE(detailed);
    EXPECT_EQ(startedIn.toStdString(), home.path().string());

    answerByCancelling();
    // An explicit folder overrides the home folder.
    EXPECT_EQ(panels.chooseToSave(
                  {.title = "Export", .folder = elsewhere.path(), .proposedName = "a", .suffixes = {}}),
              std::nullopt);
    EXPECT_EQ(startedIn.toStdString(), elsewhere.path().string());
}

// A file's size, kind and date show whole beside its name, not cut short ("293...tes"), in both panels.
TEST(QtFileDialogs, SizesKindsAndDatesShowWhole) {
    const TemporaryFolder folder;
    folder.put("Work.fwprofile", std::string(293, 'x'));
    QtFileDialogs panels;
    std::vector<std::string> cut;
    bool listed = false;
    const auto answerByCancelling = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            const auto columnsFit = [list] {
                // Column 0 holds the name and is skipped.
                for (int column = 1; column < list->header()->count(); ++column) {
                    if (list->header()->sectionSize(column) <
                        static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column)) {
                        return false;
                    }
                }
                return true;
            };
            listed = QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; });
            if (!QTest::qWaitFor(columnsFit, 2000)) {
                cut.push_back(dialog->windowTitle().toStdString());
            }
            dialog->reject();
        });
    };
    const FilePanel panel{
        .title = "Import Profile", .folder = folder.path(), .proposedName = {}, .suffixes = {}};
    answerByCancelling();
    panels.chooseToOpen(panel);
    EXPECT_TRUE(listed);
    FilePanel saving = panel;
    saving.title = "Export Profile";
    answerByCancelling();
    panels.chooseToSave(saving);
    EXPECT_EQ(cut, std::vector<std::string>{});
}

} // namespace
} // namespace fw
