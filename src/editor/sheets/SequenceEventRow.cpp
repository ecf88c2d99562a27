/*
 * Builds one row of the sheet's event list from a Shown description: a glyph, the word press or
 * release, the key with its modifier symbols and code, the time, then a trash button on a press
 * row or the "wait for it" checkbox on a release row. active_ is fixed at construction and dims
 * the release glyph, the word and the key when false. The row reports user actions only through
 * the hook it keeps, so the list decides what removing or toggling does. Object names built from
 * identity let each row and its parts be found by name.
 */
#include "editor/sheets/SequenceEventRow.h"

#include "editor/model/KeyLabels.h"
#include "editor/sheets/SequenceGlyph.h"
#include "editor/sheets/SheetLabel.h"
#include "editor/views/Tint.h"
#include "platform/InputEvent.h"
#include "profiles/ModifierSymbols.h"
#include "ui/HoverTip.h"
#include "ui/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace fw {

namespace {

// The pixmap is twice the side at device pixel ratio 2, so the icon spans side logical pixels at
// double resolution; side 14 gives a 28×28 pixmap.
QIcon trashIcon(int side) {
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintSequenceGlyph(painter, SequenceGlyphShape::trash, QRectF(0, 0, side, side),
                       atOpacity(Theme::ink(), 0.5));
    return QIcon(pixmap);
}

} // namespace

QString SequenceEventRow::identity(int index, bool isDown) {
    return QString::number(index) + (isDown ? QStringLiteral("-down") : QStringLiteral("-up"));
}

QString SequenceEventRow::timeText(std::optional<double> seconds) {
    return seconds ? QString::asprintf("@ %.2f s", *seconds) : QStringLiteral("@ — s");
}

QString SequenceEventRow::codeText(std::int64_t keyCode) {
    return keyCode < kMediaKeyCodeBase ? QStringLiteral("(code %1)").arg(keyCode) : QStringLiteral("(media)");
}

SequenceEventRow::SequenceEventRow(const Shown& shown, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , active_(shown.isDown || shown.keystroke.requiresKeyUp()) {
    setObjectName(QStringLiteral("eventRow:") + identity(shown.index, shown.isDown));
    const SequenceKeystroke& k = shown.keystroke;
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(10);

    // side sizes the glyph and the trash icon's displayed size; a 13 px body font gives 15.
    const int side = Theme::fontBody().pixelSize() + 2;
    auto* symbol = shown.isDown
                       ? new SequenceGlyph(SequenceGlyphShape::press, Theme::sky(), side, this)
                       : new SequenceGlyph(SequenceGlyphShape::release,
                                           atOpacity(Theme::ink(), active_ ? 0.55 : 0.25), side, this);
    symbol->setObjectName(QStringLiteral("eventSymbol"));
    line->addWidget(symbol);

    auto* word = sheetLabel(shown.isDown ? QStringLiteral("press") : QStringLiteral("release"),
                            Theme::fontSmall(), atOpacity(Theme::ink(), active_ ? 0.85 : 0.4), this);
    word->setObjectName(QStringLiteral("eventWord"));
    word->setFixedWidth(46);
    line->addWidget(word);

    auto* key = sheetLabel(QString::fromStdString(modifierSymbols(k.modifiers) + keyName(k.keyCode)),
                           Theme::fontMono(), atOpacity(Theme::ink(), active_ ? 1.0 : 0.4), this);
    key->setObjectName(QStringLiteral("eventKey"));
    line->addWidget(key);
    auto* code =
        sheetLabel(codeText(k.keyCode), Theme::fontMonoCaption(), atOpacity(Theme::ink(), 0.35), this);
    code->setObjectName(QStringLiteral("eventCode"));
    line->addWidget(code);
    line->addStretch(1);

    // A press row shows downAt wrapped in an optional. A release row shows upAt, which may be
    // empty and then reads "@ — s".
    auto* time = sheetLabel(timeText(shown.isDown ? std::optional(k.downAt) : k.upAt),
                            Theme::fontMonoCaption(), atOpacity(Theme::ink(), 0.4), this);
    time->setObjectName(QStringLiteral("eventTime"));
    time->setFixedWidth(64);
    time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    HoverTip::attach(
        *time, QStringLiteral("When this happened, counted from the first keystroke of the recording."));
    line->addWidget(time);

    if (shown.isDown) {
        auto* trash = new QToolButton(this);
        trash->setObjectName(QStringLiteral("removeKeystroke"));
        trash->setAutoRaise(true);
        // The icon is painted at the small font's size plus 2 but displayed at side, so it is
        // scaled to match the glyph beside it.
        trash->setIcon(trashIcon(Theme::fontSmall().pixelSize() + 2));
        trash->setIconSize(QSize(side, side));
        trash->setEnabled(shown.editable);
        HoverTip::attach(*trash, QStringLiteral("Remove this keystroke (its release row goes with it)."));
        connect(trash, &QAbstractButton::clicked, this, [remove = std::move(hooks.remove)] { remove(); });
        line->addWidget(trash);
        // Press rows end here, so only release rows get the checkbox.
        return;
    }
    auto* wait = new QCheckBox(QStringLiteral("wait for it"), this);
    wait->setObjectName(QStringLiteral("waitForIt"));
    wait->setFont(Theme::fontSmall());
    // The WindowText role colours the checkbox's label, here at 70 % ink.
    QPalette palette = wait->palette();
    palette.setColor(QPalette::WindowText, atOpacity(Theme::ink(), 0.7));
    wait->setPalette(palette);
    wait->setChecked(shown.waitForIt);
    wait->setEnabled(shown.editable);
    HoverTip::attach(*wait, QStringLiteral("Checked: the sequence only advances once this key is released. "
                                           "Unchecked: pressing it is enough."));
    // toggled also fires for setChecked, but setChecked runs before this connection, so setting
    // the initial state never calls the hook.
    connect(wait, &QAbstractButton::toggled, this,
            [set = std::move(hooks.setWaitForIt)](bool on) { set(on); });
    line->addWidget(wait);
}

} // namespace fw
