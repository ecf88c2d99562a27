#include "editor/views/LocalKeySwallower.h"

#include "ui/ReturnPressesButton.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace fw {
namespace {

// A sheet with a focused text field, a default button and a shortcut: what the recorder's keys must miss.
struct Sheet {
    QDialog dialog;
    QLineEdit* field = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("Save"));
    int clicks = 0;
    int shortcuts = 0;

    Sheet() {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(field);
        layout->addWidget(button);
        button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), &dialog);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        dialog.show();
        dialog.activateWindow();
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    void type() {
        QTest::keyClicks(field, QStringLiteral("ab"));
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST(LocalKeySwallowerTest, NoWindowSeesKeysWhileATokenLives) {
    Sheet sheet;
    auto first = LocalKeySwallower::swallow();
    auto second = LocalKeySwallower::swallow();
    sheet.type();
    first.reset(); // the other token still holds the keys back
    sheet.type();
    EXPECT_EQ(sheet.field->text(), QString());
    EXPECT_EQ(sheet.clicks, 0);
    EXPECT_EQ(sheet.shortcuts, 0);
    EXPECT_TRUE(sheet.dialog.isVisible());

    second.reset();
    sheet.type();
    EXPECT_EQ(sheet.field->text(), QStringLiteral("ab"));
    EXPECT_EQ(sheet.shortcuts, 1);
    EXPECT_EQ(sheet.clicks, 1);
}

// The program lets Return press the focused button from its start; a recording begins later and still gets
// the key first, so typing Return into a sequence never presses the Stop button it was started with.
TEST(LocalKeySwallowerTest, ReturnOnTheFocusedButtonIsSwallowedToo) {
    const ReturnPressesButton returnPresses;
    Sheet sheet;
    sheet.button->setFocus();
    auto token = LocalKeySwallower::swallow();
    QTest::keyClick(sheet.button, Qt::Key_Return);
    EXPECT_EQ(sheet.clicks, 0);
    token.reset();
    QTest::keyClick(sheet.button, Qt::Key_Return);
    EXPECT_EQ(sheet.clicks, 1);
}

} // namespace
} // namespace fw
