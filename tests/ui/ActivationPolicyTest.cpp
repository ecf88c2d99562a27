#include "ui/ActivationPolicy.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace fw {
namespace {

// A second start brings the program forward: the editor before the settings window, and no panel.
TEST(ActivationPolicy, BringingForwardPrefersTheGivenWindowThenAnyOrdinaryOneButNeverAPanel) {
    QWidget panel(nullptr, Qt::Tool);
    QWidget settings;
    QWidget editor;
    panel.show();
    EXPECT_FALSE(ActivationPolicy::bringForward(&editor)) << "only a panel shows";

    settings.show();
    EXPECT_TRUE(ActivationPolicy::bringForward(&editor)) << "the editor is not on show";
    EXPECT_TRUE(QTest::qWaitForWindowActive(&settings));

    editor.show();
    editor.setWindowState(Qt::WindowMinimized);
    settings.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&settings));
    EXPECT_TRUE(ActivationPolicy::bringForward(&editor));
    EXPECT_FALSE(editor.isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
}

} // namespace
} // namespace fw
