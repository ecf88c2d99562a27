#include "editor/views/QtFileDialogs.h"
#include "ui/WindowFrame.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(QtFileDialogs, OffersOnlyTheGivenEndingsOrAnyFile) {
    EXPECT_EQ(QtFileDialogs::nameFilter({}), QString());
    FilePanel panel;
    panel.suffixes = {"fwprofile"};
    EXPECT_EQ(QtFileDialogs::nameFilter(panel), "Files (*.fwprofile)");
    panel.suffixes = {"json", "json5"};
    EXPECT_EQ(QtFileDialogs::nameFilter(panel), "Files (*.json *.json5)");
}

// Opened, a panel lists names with their sizes and dates, as large as it can up to its own size.
TEST(QtFileDialogs, OpenListingNamesSizesAndDatesAtASizeTheScreenHolds) {
    const QSize frame = windowFrameAllowance;
    EXPECT_EQ(QtFileDialogs::sizeOn({0, 0, 1920, 1200}), QtFileDialogs::panelSize);
    EXPECT_EQ(QtFileDialogs::sizeOn({0, 28, 1366, 740}), QtFileDialogs::panelSize);
    EXPECT_EQ(QtFileDialogs::sizeOn({0, 0, 800, 600}), QSize(800 - frame.width(), 540));
    EXPECT_EQ(QtFileDialogs::sizeOn({0, 0, 700, 500}), QSize(700, 500) - frame);

    QtFileDialogs panels;
    QSize shown;
    bool detailed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = dialog->size();
        detailed = dialog->viewMode() == QFileDialog::Detail;
        dialog->reject();
    });
    EXPECT_EQ(
        panels.chooseToOpen({.title = "Import Profile", .folder = {}, .proposedName = {}, .suffixes = {}}),
        std::nullopt);
    EXPECT_EQ(shown, QtFileDialogs::panelSize);
    EXPECT_TRUE(detailed);
}

} // namespace
} // namespace fw
