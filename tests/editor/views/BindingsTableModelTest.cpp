#include "editor/views/BindingsTableModel.h"

#include "editor/views/Tint.h"
#include "ui/Theme.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace fw {
namespace {

using Model = BindingsTableModel;
using Row = EditorState::RowModel;

Row bare() {
    Row row;
    row.id = Uuid::random();
    return row;
}

Row complete(const char* name) {
    Row row = bare();
    row.name = name;
    row.devicePill = "Trackpad";
    row.triggerText = "swipe up with 3 fingers";
    row.actionName = "Maximize window";
    row.actionText = "maximize the window";
    return row;
}

class BindingsTableModelTest : public ::testing::Test {
protected:
    Model model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};

    QVariant at(int row, int column, int role = Qt::DisplayRole) const {
        return model.index(row, column).data(role);
    }
    QColor colour(int row, int column) const { return at(row, column, Qt::ForegroundRole).value<QColor>(); }
};

TEST_F(BindingsTableModelTest, ChangedRowsUpdateInPlaceAndOtherIdsReset) {
    std::vector<Row> rows{complete("Mail"), complete("Web"), complete("Chat")};
    model.refresh(rows);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    rows[1].selected = true; // a change of selection alone is not a change of content
    model.refresh(rows);
    EXPECT_EQ(changed.count(), 0);

    rows[2].name = "Talk";
    model.refresh(rows);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.index(2, 0));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), model.index(2, Model::ColumnCount - 1));
    EXPECT_EQ(at(2, Model::name), "Talk");
    EXPECT_EQ(reset.count(), 0);

    std::swap(rows[0], rows[1]);
    model.refresh(rows);
    EXPECT_EQ(reset.count(), 1) << "another order";
    rows.pop_back();
    model.refresh(rows);
    EXPECT_EQ(reset.count(), 2) << "fewer rows";
    model.refresh({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(reset.count(), 3);
}

TEST_F(BindingsTableModelTest, CellsShowTheRowWithPlaceholdersForWhatIsMissing) {
    Row named = complete("Mail");
    named.notes = "for the inbox";
    model.refresh({named, bare()});

    EXPECT_EQ(at(0, Model::name), "Mail");
    EXPECT_EQ(at(0, Model::name, Qt::ToolTipRole), "for the inbox");
    EXPECT_EQ(at(0, Model::name, Qt::FontRole).value<QFont>().weight(), QFont::DemiBold);
    EXPECT_EQ(colour(0, Model::name), Theme::ink());
    EXPECT_EQ(at(0, Model::device), "Trackpad");
    EXPECT_EQ(at(0, Model::device, Model::PillColourRole).value<QColor>(), Theme::sky());
    EXPECT_EQ(at(0, Model::actionName, Model::PillColourRole).value<QColor>(), Theme::ink2());
    EXPECT_EQ(at(0, Model::actionText), "maximize the window");
    EXPECT_EQ(at(0, Model::actionText, Qt::ToolTipRole), "maximize the window");
    EXPECT_EQ(colour(0, Model::actionText), atOpacity(Theme::ink(), 0.55));
    EXPECT_EQ(at(0, Model::trigger, Qt::ToolTipRole), QVariant());

    // Nothing chosen yet: a faint regular dash, no notes tip, no pills, and the two invitations.
    EXPECT_EQ(at(1, Model::name), "—");
    EXPECT_EQ(at(1, Model::name, Qt::ToolTipRole), QVariant());
    EXPECT_EQ(at(1, Model::name, Qt::FontRole).value<QFont>().weight(), QFont::Normal);
    EXPECT_EQ(colour(1, Model::name), atOpacity(Theme::ink(), 0.25));
    EXPECT_EQ(at(1, Model::device), "—");
    EXPECT_FALSE(at(1, Model::device, Model::PillColourRole).isValid());
    EXPECT_EQ(at(1, Model::actionName), "—");
    EXPECT_FALSE(at(1, Model::actionName, Model::PillColourRole).isValid());
    EXPECT_EQ(at(1, Model::trigger), "choose a trigger…");
    EXPECT_EQ(colour(1, Model::trigger), atOpacity(Theme::ink(), 0.45));
    EXPECT_EQ(at(1, Model::actionText), "choose an action…");
    EXPECT_EQ(at(1, Model::actionText, Qt::ToolTipRole), QVariant());
    EXPECT_FALSE(model.anyFromProfile());

    // A screen reader hears the dashes and the checkbox in words, and the checkbox's state.
    const auto spoken = [this](int row, int column) { return at(row, column, Qt::AccessibleTextRole); };
    EXPECT_EQ(spoken(0, Model::name), "Mail");
    EXPECT_EQ(spoken(1, Model::name), "No name");
    EXPECT_EQ(spoken(1, Model::device), "No device");
    EXPECT_EQ(spoken(1, Model::actionName), "No action");
    EXPECT_EQ(spoken(1, Model::actionText), "choose an action…");
    Row off = bare();
    off.enabled = false;
    model.refresh({named, off});
    EXPECT_EQ(spoken(0, Model::on), "Enabled");
    EXPECT_EQ(at(0, Model::on, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(spoken(1, Model::on), "Disabled");
    EXPECT_EQ(at(1, Model::on, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(at(0, Model::name, Qt::CheckStateRole).isValid()) << "only the checkbox has a state";
}

TEST_F(BindingsTableModelTest, WarningAndShadowPrefixesComeInOrderWithTheirMessagesJoined) {
    struct Case {
        std::optional<std::string> conflict, crossProfile;
        const char* text;
        QVariant tooltip;
        const char* spoken; // the marks in words, for a screen reader; the tip is its description
    };
    const Case cases[] = {
        {"Used twice.", "Also in “Work”.", "⚠️ ⧉ swipe up with 3 fingers",
         QStringLiteral("Used twice.\n\nAlso in “Work”."),
         "swipe up with 3 fingers, conflict, also in another profile"},
        {"Used twice.", std::nullopt, "⚠️ swipe up with 3 fingers", QStringLiteral("Used twice."),
         "swipe up with 3 fingers, conflict"},
        {std::nullopt, "Also in “Work”.", "⧉ swipe up with 3 fingers", QStringLiteral("Also in “Work”."),
         "swipe up with 3 fingers, also in another profile"},
        {std::nullopt, std::nullopt, "swipe up with 3 fingers", QVariant(), "swipe up with 3 fingers"},
    };
    for (const Case& c : cases) {
        Row row = complete("Mail");
        row.conflict = c.conflict;
        row.crossProfile = c.crossProfile;
        model.refresh({row});
        EXPECT_EQ(at(0, Model::trigger).toString().toStdString(), c.text);
        EXPECT_EQ(at(0, Model::trigger, Qt::ToolTipRole), c.tooltip) << c.text;
        EXPECT_EQ(at(0, Model::trigger, Qt::AccessibleDescriptionRole), c.tooltip) << c.text;
        EXPECT_EQ(at(0, Model::trigger, Qt::AccessibleTextRole).toString().toStdString(), c.spoken);
    }
}

TEST_F(BindingsTableModelTest, OverriddenDimsOnlyTheTriggerAndDisabledDimsAllButTheCheckbox) {
    Row overridden = complete("Mail");
    overridden.overridden = true;
    overridden.sourceProfile = "Work";
    Row off = complete("Web");
    off.enabled = false;
    model.refresh({overridden, off});

    EXPECT_EQ(colour(0, Model::trigger), atOpacity(Theme::ink(), 0.45));
    EXPECT_EQ(colour(0, Model::name), Theme::ink());
    EXPECT_EQ(at(0, Model::profile), "Work");
    EXPECT_TRUE(model.anyFromProfile());
    for (int column = 0; column < Model::ColumnCount; ++column) {
        EXPECT_EQ(at(0, column, Model::RowOpacityRole).toDouble(), 1.0);
        EXPECT_EQ(at(1, column, Model::RowOpacityRole).toDouble(), column == Model::on ? 1.0 : 0.45)
            << column;
    }
    EXPECT_EQ(colour(0, Model::on), Theme::sky());
    EXPECT_EQ(colour(1, Model::on), atOpacity(Theme::ink(), 0.35));
    EXPECT_TRUE(at(0, Model::on, Model::EnabledRole).toBool());
    EXPECT_FALSE(at(1, Model::on, Model::EnabledRole).toBool());
}

} // namespace
} // namespace fw
