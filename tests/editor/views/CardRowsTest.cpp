#include "DetailCardsRig.h"
#include "editor/model/SequenceLabelCache.h"
#include "editor/views/DeviceScopeRow.h"
#include "editor/views/EditorView.h"
#include "editor/views/EditorWindow.h"
#include "editor/views/ElidedNote.h"
#include "editor/views/FieldLabel.h"
#include "editor/views/FieldRow.h"
#include "editor/views/GridThumbnail.h"
#include "editor/views/KindFields.h"
#include "editor/views/MessageRow.h"
#include "editor/views/SequenceRow.h"
#include "editor/views/Switch.h"
#include "editor/views/Tint.h"
#include "editor/views/ZoneRow.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace fw {
namespace {

using namespace ProfileJson;

// One row divider and two column dividers: two rows of three, six zones.
Json sixZones() {
    return {{"rowDividers", {0.5}}, {"columnDividers", {1.0 / 3, 2.0 / 3}}};
}

Json moveToZone(std::int64_t zone) {
    return {{"type", "moveToZone"}, {"zone", zone}};
}

HUDConfig message(std::optional<bool> enabled) {
    HUDConfig hud;
    hud.enabled = enabled;
    hud.title = "Hi";
    return hud;
}

class CardRowsTest : public DetailCardsRig {
protected:
    SequenceRow& sequenceRow() const {
        EXPECT_NE(cards().sequenceRow(), nullptr);
        return *cards().sequenceRow();
    }
    ZoneRow& zoneRow() const {
        EXPECT_NE(cards().zoneRow(), nullptr);
        return *cards().zoneRow();
    }
    MessageRow& messageRow() const {
        EXPECT_NE(cards().messageRow(), nullptr);
        return *cards().messageRow();
    }
    void setZone(FieldValue zone) {
        edit(0, [&](EditableBinding& b) { b.actionValues.insert_or_assign("zone", zone); });
    }
};

TEST_F(CardRowsTest, AnUnrecordedSequenceOffersOnlyRecording) {
    put("work", profile("Work", {binding(keySequence(""), action("maximize"))}));
    opened();
    EXPECT_EQ(sequenceRow().summary().text(), "not recorded yet");
    EXPECT_EQ(sequenceRow().recordButton().text(), "Record sequence…");
    EXPECT_TRUE(sequenceRow().editButton().isHidden());
    // The keyboard row explains that recording captures the keyboard.
    ASSERT_NE(cards().keyboardRow(), nullptr);
    EXPECT_EQ(cards().keyboardRow()->findChild<ElidedNote*>(QStringLiteral("scopeHint"))->text(),
              "Any keyboard — recording a sequence also captures which keyboard you used");

    QTest::mouseClick(&sequenceRow().recordButton(), Qt::LeftButton);
    ASSERT_TRUE(state->sequenceEditing());
    EXPECT_EQ(state->sequenceEditing()->bindingID, idAt(0));
    EXPECT_EQ(state->sequenceEditing()->file, "");
}

TEST_F(CardRowsTest, ARecordedSequenceIsSummarisedAndItsButtonsAskForANewOrTheSameRecording) {
    putInProfile("work", "sequences/six.json",
                 sequence("Six", 0.3, {{0, {"command"}}, {11, {}}, {8, {}}, {2, {}}, {14, {}}, {3, {}}}));
    put("work", profile("Work", {binding(keySequence("sequences/six.json"), action("maximize"))}));
    opened();
    EXPECT_EQ(sequenceRow().summary().text(), "Super+A, B, C, D, …  (6 keystrokes)");
    EXPECT_EQ(sequenceRow().recordButton().text(), "Record new…");
    EXPECT_FALSE(sequenceRow().editButton().isHidden());

    const struct {
        QPushButton* button;
        std::size_t keystrokes; // what the editor opens with: none when recording anew
    } cases[] = {{&sequenceRow().editButton(), 6}, {&sequenceRow().recordButton(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        state->setSequenceEditing(std::nullopt);
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_TRUE(state->sequenceEditing());
        EXPECT_EQ(state->sequenceEditing()->file, "sequences/six.json");
        EXPECT_EQ(state->sequenceEditing()->definition.keystrokes.size(), c.keystrokes);
    }
}

// A recorded sequence's summary wraps rather than widening the trigger card, and its row grows to every
// line it wraps into, down to the editor's narrowest (where the walk found its first and last lines cut
// off), also beside the wide script field. The action card stays whole beside it, at the narrowest too.
class SequenceSummaryWidthTest : public CardRowsTest,
                                 public testing::WithParamInterface<std::tuple<int, const char*>> {};

TEST_P(SequenceSummaryWidthTest, ARecordedSequencesSummaryShowsEveryLine) {
    const auto [width, actionKind] = GetParam();
    putInProfile("work", "sequences/six.json",
                 sequence("Six", 0.3, {{0, {"command"}}, {11, {}}, {8, {}}, {2, {}}, {14, {}}, {3, {}}}));
    const Json act = std::string_view(actionKind) == "shell" ? Json{{"type", "shell"}, {"command", "echo hi"}}
                                                             : action(actionKind);
    put("work", profile("Work", {binding(keySequence("sequences/six.json"), act)}));
    opened({width, 900});
    EXPECT_EQ(pane->detail().cardSlot().horizontalScrollBar()->maximum(), 0);
    const QLabel& summary = sequenceRow().summary();
    EXPECT_GE(summary.height(), summary.heightForWidth(summary.width())) << "no line of it cut off";
}

INSTANTIATE_TEST_SUITE_P(FirstAndNarrowest, SequenceSummaryWidthTest,
                         testing::Combine(testing::Values(EditorWindow::firstWidth, EditorView::minimumWidth),
                                          testing::Values("maximize", "shell")));

// The summary takes one line wherever its row has room for it, and wraps once the row has less.
TEST_F(CardRowsTest, ASequencesSummaryTakesOneLineWhereItsRowHasRoom) {
    putInProfile("work", "sequences/two.json", sequence("Two", 0.3, {{56, {}}, {56, {}}}));
    put("work", profile("Work", {binding(keySequence("sequences/two.json"), action("maximize"))}));
    opened({1366, 900});
    const QLabel& summary = sequenceRow().summary();
    ASSERT_EQ(summary.text(), "Shift, Shift  (2 keystrokes)");
    const int oneLine = summary.heightForWidth(QWIDGETSIZE_MAX);
    EXPECT_EQ(summary.heightForWidth(summary.width()), oneLine) << "in a card with room to spare";

    SequenceRow row(state->sequenceLabels(), [](bool) {});
    row.show("sequences/two.json", 0);
    const int fits = row.sizeHint().width();
    for (const auto& [width, wraps] : {std::pair{fits, false}, std::pair{fits - 1, true}}) {
        SCOPED_TRACE(width);
        row.layout()->setGeometry(QRect(0, 0, width, 100));
        EXPECT_EQ(row.summary().heightForWidth(row.summary().width()) > oneLine, wraps);
    }
}

TEST_F(CardRowsTest, SavingTheSequenceUnderTheSamePathRefreshesTheSummaryInTheSameRow) {
    putInProfile("work", "sequences/s.json", sequence("S", 0.3, {{0, {}}}));
    put("work", profile("Work", {binding(keySequence("sequences/s.json"), action("maximize"))}));
    opened();
    EXPECT_EQ(sequenceRow().summary().text(), "A  (1 keystrokes)");
    SequenceRow* row = &sequenceRow();

    // What the sequence editor does on saving: the file rewritten, its label dropped, the version bumped.
    putInProfile("work", "sequences/s.json", sequence("S", 0.3, {{0, {}}, {11, {}}}));
    state->sequenceLabels().remove("sequences/s.json");
    state->setSeqContentVersion(state->seqContentVersion() + 1);
    EXPECT_EQ(cards().sequenceRow(), row);
    EXPECT_EQ(row->summary().text(), "A, B  (2 keystrokes)");

    state->setTriggerKind("keyPress", idAt(0));
    EXPECT_EQ(cards().sequenceRow(), nullptr);
    EXPECT_EQ(cards().keyboardRow(), nullptr);
}

TEST_F(CardRowsTest, TheZoneWarningShowsOnlyForAZoneOutsideTheGrid) {
    put("work", profile("Work", {binding(swipe(3, "up"), moveToZone(1))}, sixZones()));
    opened();
    ZoneRow* row = &zoneRow();
    const struct {
        FieldValue zone;
        const char* warning; // empty: none shown
    } cases[] = {
        {std::int64_t{0}, "Zone 0 doesn't exist — this grid has 6 zones."},
        {std::int64_t{1}, ""},
        {std::int64_t{6}, ""},
        {std::int64_t{7}, "Zone 7 doesn't exist — this grid has 6 zones."},
        {std::int64_t{-3}, "Zone -3 doesn't exist — this grid has 6 zones."},
        {7.0, ""}, // not an integer: no zone at all
        {std::string("7"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        setZone(c.zone);
        EXPECT_EQ(cards().zoneRow(), row) << "a new zone only shows a new value";
        EXPECT_EQ(!row->warning().isHidden(), *c.warning != '\0');
        if (*c.warning != '\0') {
            EXPECT_EQ(row->warning().text().toStdString(), c.warning);
        }
        // The thumbnail highlights whatever integer zone is stored, in range or not.
        const auto* zone = std::get_if<std::int64_t>(&c.zone);
        EXPECT_EQ(row->thumbnail().highlight(), zone ? std::optional(*zone) : std::nullopt);
    }
    EXPECT_EQ(at(0).actionValues.at("zone"), FieldValue(std::string("7"))) << "the warning changes nothing";

    // A smaller grid makes a stored zone invalid at once.
    setZone(std::int64_t{4});
    EXPECT_TRUE(row->warning().isHidden());
    state->setGrid(GridSpec{{}, {0.5}});
    EXPECT_EQ(row->warning().text(), "Zone 4 doesn't exist — this grid has 2 zones.");
    EXPECT_FALSE(row->warning().isHidden());
}

TEST_F(CardRowsTest, TheZoneRowShowsForEveryZoneMoveAndClickingItOpensTheGridEditor) {
    put("work", profile("Work", {binding(swipe(3, "up"), moveToZone(5))}, sixZones()));
    opened();
    QTest::mouseClick(&zoneRow().button(), Qt::LeftButton);
    ASSERT_TRUE(state->gridEditing());
    EXPECT_EQ(state->gridEditing()->focusZone, 5);

    // The next-zone move has no zone of its own: the grid shows without a highlight.
    state->setActionKind("moveToNextZone", idAt(0));
    EXPECT_EQ(zoneRow().thumbnail().highlight(), std::nullopt);
    EXPECT_TRUE(zoneRow().warning().isHidden());
    const Uuid first = state->gridEditing()->id;
    QTest::mouseClick(&zoneRow().button(), Qt::LeftButton);
    EXPECT_NE(state->gridEditing()->id, first) << "each click asks afresh";
    EXPECT_EQ(state->gridEditing()->focusZone, std::nullopt);

    for (const char* kind : {"moveToPreviousZone", "moveToZoneInDirection"}) {
        state->setActionKind(kind, idAt(0));
        EXPECT_NE(cards().zoneRow(), nullptr) << kind;
    }
    state->setActionKind("maximize", idAt(0));
    EXPECT_EQ(cards().zoneRow(), nullptr);
}

// The zone's cell is filled with the accent, every other cell faintly: the colour at each cell's centre.
TEST(GridThumbnailTest, FillsOnlyTheHighlightedZone) {
    const QColor sky = blended(atOpacity(Theme::sky(), 0.3), Qt::white);
    const QColor faint = blended(atOpacity(Theme::ink(), 0.06), Qt::white);
    const struct {
        const char* name;
        GridSpec grid;
        std::optional<std::int64_t> highlight;
        QPoint lit; // a point inside the highlighted cell; none when nothing is lit
    } cases[] = {
        {"middle of an even 3 x 3", GridSpec::default_(), 5, {66, 42}},
        {"first of the second row", GridSpec{{0.5}, {1.0 / 3, 2.0 / 3}}, 4, {22, 63}},
        {"one cell fills the whole", GridSpec{{}, {}}, 1, {3, 3}},
        {"dividers clamped and sorted", GridSpec{{}, {1.5, 0.25, -1}}, 3, {60, 42}},
        {"no highlight", GridSpec::default_(), std::nullopt, {-1, -1}},
        {"zone outside the grid", GridSpec::default_(), 10, {-1, -1}},
        {"zone zero", GridSpec::default_(), 0, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridThumbnail thumbnail;
        thumbnail.resize(ZoneRow::thumbnailSize);
        thumbnail.show(c.grid, c.highlight);
        QImage image(ZoneRow::thumbnailSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        thumbnail.render(&image, QPoint(), QRegion(),
                         QWidget::DrawChildren); // on white, not the window colour
        for (std::int64_t zone = 1; zone <= c.grid.zoneCount(); ++zone) {
            const Rect cell = *c.grid.rect(zone, Rect(0, 0, 132, 84));
            const QPoint centre(static_cast<int>(cell.minX() + cell.width() / 2),
                                static_cast<int>(cell.minY() + cell.height() / 2));
            if (cell.width() < 2 || cell.height() < 2) {
                continue; // a cell squeezed to nothing by a clamped divider shows only its outline
            }
            const bool lit = QRectF(cell.minX(), cell.minY(), cell.width(), cell.height()).contains(c.lit);
            EXPECT_TRUE(near(image.pixelColor(centre), lit ? sky : faint, 3)) << "zone " << zone;
        }
    }
}

TEST_F(CardRowsTest, TheMessageSwitchWritesTheBindingAndKeepsTheMessagesSettings) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    MessageRow* row = &messageRow();
    EXPECT_FALSE(row->toggle().isChecked());
    EXPECT_TRUE(row->configureButton().isHidden());

    QTest::mouseClick(&row->toggle(), Qt::LeftButton);
    ASSERT_TRUE(at(0).hud);
    EXPECT_EQ(at(0).hud->enabled, std::nullopt);
    EXPECT_EQ(at(0).hud->title, schema.action("maximize")->name);
    EXPECT_TRUE(row->toggle().isChecked());
    EXPECT_FALSE(row->configureButton().isHidden());
    EXPECT_EQ(cards().messageRow(), row);

    QTest::mouseClick(&row->configureButton(), Qt::LeftButton);
    ASSERT_TRUE(state->hudEditing());
    EXPECT_EQ(state->hudEditing()->bindingID, idAt(0));

    edit(0, [](EditableBinding& b) { b.hud->subtitle = "mine"; });
    QTest::mouseClick(&row->toggle(), Qt::LeftButton);
    EXPECT_EQ(at(0).hud->enabled, false);
    EXPECT_EQ(at(0).hud->subtitle, "mine");
    EXPECT_TRUE(row->configureButton().isHidden());
    QTest::mouseClick(&row->toggle(), Qt::LeftButton);
    EXPECT_EQ(at(0).hud->enabled, std::nullopt);
    EXPECT_EQ(at(0).hud->subtitle, "mine");
}

TEST_F(CardRowsTest, TheMessageSwitchShowsWhatIsStored) {
    put("work", profile("Work", {binding(swipe(3, "up"), action("maximize"))}));
    opened();
    const struct {
        const char* name;
        std::optional<HUDConfig> hud;
        bool on;
    } cases[] = {
        {"none", std::nullopt, false},
        {"explicitly off", message(false), false},
        {"enabled left out", message(std::nullopt), true},
        {"explicitly on", message(true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit(0, [&](EditableBinding& b) { b.hud = c.hud; });
        EXPECT_EQ(messageRow().toggle().isChecked(), c.on);
        EXPECT_EQ(messageRow().configureButton().isHidden(), !c.on);
    }
    state->setActionKind("", idAt(0));
    EXPECT_EQ(cards().messageRow(), nullptr) << "no message without an action";
}

// A key-sequence binding and a snap-to-zone binding as the editor draws them; the pictures are kept for a
// look by eye.
TEST_F(CardRowsTest, TheKeyboardNoteOfASequenceStaysWholeInsideItsCardBesideAZoneMove) {
    put("work", profile("Work", {binding(keySequence(""), moveToZone(3))}));
    // The editor window's first width leaves the two cards less than they would like.
    opened({1000, 700});
    const auto* note = cards().keyboardRow()->findChild<ElidedNote*>(QStringLiteral("scopeHint"));
    ASSERT_NE(note, nullptr);
    const QRect card(cards().triggerFields().mapTo(&cards(), QPoint()), cards().triggerFields().size());
    EXPECT_TRUE(card.contains(QRect(note->mapTo(&cards(), QPoint()), note->size())));
    EXPECT_TRUE(note->complete()) << "wrapped at " << note->width() << " pixels";
}

TEST_F(CardRowsTest, TheDeviceNoteOfASwipeTakesOneLineWhereThereIsRoom) {
    put("work", profile("Work", {binding(swipe(2, "up", "magicMouse"), action("maximize"))}));
    opened();
    auto* note = cards().triggerFields().findChild<ElidedNote*>(QStringLiteral("scopeHint"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Any Magic Mouse — Detect to pick one specific device");
    EXPECT_GE(note->width(), note->sizeHint().width());
    // One line is drawn in the middle of the two it may take: nothing is written in the top fifth.
    const QImage image = note->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto ink = [](const QColor& c) { return c.lightness() < 200; };
    EXPECT_EQ(countPixels(image, QRect(0, 0, image.width(), image.height() / 5), ink), 0);
    EXPECT_GT(countPixels(image, image.rect(), ink), 40);
}

// A control of several lines has its caption beside its first line, where the eye starts reading, not
// beside its middle: the script's caption beside the box's first line of text, the button's beside the value
// standing over "Detect…", the device's beside the Detect link over its note. At the editor's first width,
// where the walk found the captions floating between the lines.
TEST_F(CardRowsTest, ACaptionStandsBesideTheFirstLineOfItsControl) {
    struct Case {
        Json trigger;
        Json action;
        const char* key;
        bool inTrigger;
        const char* firstLine; // the widget whose middle is the control's first line, or none for the text
    };
    const Case cases[] = {
        {swipe(3, "up"), {{"type", "shell"}, {"command", "echo one\necho two"}}, "command", false, nullptr},
        {{{"type", "mouseButton"}, {"button", 2}, {"clicks", 1}},
         action("maximize"),
         "button",
         true,
         "mouseCaptureLabel"},
        {swipe(3, "up"), action("maximize"), "sourceScope", true, "touchCaptureButton"},
        // Controls of one line keep their captions level with them.
        {keyPress(98), action("maximize"), "modifiers", true, "field_modifiers"},
        {keyPress(98), action("maximize"), "app", true, "field_app"},
    };
    std::vector<Json> bindings;
    for (const auto& c : cases) {
        bindings.push_back(binding(c.trigger, c.action));
    }
    put("work", profile("Work", bindings));
    opened({EditorWindow::firstWidth, 900});
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.key);
        state->setSelection(idAt(index));
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
        }
        const KindFields& fields = c.inTrigger ? cards().triggerFields() : cards().actionFields();
        ASSERT_NE(fields.row(c.key), nullptr);
        const auto* caption = fields.row(c.key)->label().findChild<QLabel*>(QStringLiteral("fieldLabelText"));
        ASSERT_NE(caption, nullptr);
        const int captionMiddle = caption->mapTo(pane, QPoint(0, caption->height() / 2)).y();
        int lineMiddle = 0;
        if (c.firstLine != nullptr) {
            const QWidget* first = find(c.firstLine);
            ASSERT_NE(first, nullptr);
            lineMiddle = first->mapTo(pane, QPoint(0, first->height() / 2)).y();
        } else {
            auto* text = find<QPlainTextEdit>("multilineField");
            ASSERT_NE(text, nullptr);
            QTextCursor start(text->document());
            lineMiddle = text->viewport()->mapTo(pane, text->cursorRect(start).center()).y();
        }
        EXPECT_NEAR(captionMiddle, lineMiddle, 1);
        if (c.firstLine != nullptr && std::string_view(c.firstLine).starts_with("field_")) {
            EXPECT_LT(fields.row(c.key)->control().height(), 2 * caption->height())
                << "a control of one line";
        } else {
            EXPECT_GT(fields.row(c.key)->control().height(), 2 * caption->height())
                << "a control of several lines";
        }
    }
}

TEST_F(CardRowsTest, PicturesOfASequenceAndAZoneBinding) {
    putInProfile("work", "sequences/copy.json", sequence("Copy", 0.3, {{8, {"command"}}, {8, {"command"}}}));
    put("work", profile("Work",
                        {binding(keySequence("sequences/copy.json"), action("maximize")),
                         binding(swipe(3, "left"), moveToZone(4))},
                        sixZones()));
    opened({1280, 900});
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    QWidget& shown = pane->detail();
    const auto picture = [&](const char* file) {
        QCoreApplication::sendPostedEvents();
        const QImage image = shown.grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(QString::fromLatin1(FW_UI_SNAPSHOTS_DIR) + QString::fromLatin1(file));
        return image;
    };
    const auto areaOf = [&](const QWidget& widget) {
        return QRect(widget.mapTo(&shown, QPoint()), widget.size());
    };

    state->setSelection(idAt(0));
    QImage image = picture("/detail-sequence.png");
    const QRect summary = areaOf(sequenceRow().summary());
    EXPECT_EQ(sequenceRow().summary().text(), "Super+C, Super+C  (2 keystrokes)");
    EXPECT_TRUE(areaOf(cards().triggerFields()).contains(summary));
    EXPECT_GT(countPixels(image, summary, [](const QColor& p) { return p.lightness() < 150; }), 40);
    EXPECT_TRUE(sequenceRow().editButton().isVisible());

    state->setSelection(idAt(1));
    image = picture("/detail-zone.png");
    const QRect thumbnail = areaOf(zoneRow().thumbnail());
    EXPECT_EQ(thumbnail.size(), ZoneRow::thumbnailSize);
    EXPECT_TRUE(areaOf(cards().actionFields()).contains(thumbnail));
    // Zone 4 is the first cell of the second row: accent there, not in the first row.
    const QColor lit = image.pixelColor(thumbnail.topLeft() + QPoint(22, 63));
    const QColor unlit = image.pixelColor(thumbnail.topLeft() + QPoint(22, 21));
    EXPECT_GT(lit.blue() - lit.red(), 30);
    EXPECT_LT(std::abs(unlit.blue() - unlit.red()), 12);
    EXPECT_FALSE(zoneRow().warning().isVisible());
    EXPECT_TRUE(messageRow().isVisible());
}

} // namespace
} // namespace fw
