/*
 * Records one key for a field from two sources that race each other. start() pauses the key engine
 * through the capture session, installs an application-wide event filter and opens a listen-only
 * input tap. The filter catches the window's key presses, and the tap reports which keyboard sent
 * each key. A press the window sees first waits in waiting_ for the tap's sender. A press only the
 * tap hears waits in unseen_ for the window, and is stored as a desktop-kept key if the window
 * never receives it. store() writes into the bound values and calls stop(), which clears all
 * pending state and notes the time that guards the next start().
 */
#include "editor/views/KeyCaptureField.h"

#include "base/Clock.h"
#include "editor/model/DeviceValues.h"
#include "editor/model/KeyLabels.h"
#include "editor/views/CaptureRowLayout.h"
#include "editor/views/SymbolLabel.h"
#include "editor/views/Symbols.h"
#include "editor/views/Tint.h"
#include "engine/ConsumerKey.h"
#include "engine/DeviceIdentity.h"
#include "platform/InputEvent.h"
#include "profiles/ModifierName.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <array>
#include <utility>

namespace fw {

namespace {

const QString idleTip =
    QStringLiteral("Press the key you want (hold any modifiers to include them). Recording "
                   "also captures which keyboard you pressed.");
const QString recordingTip = QStringLiteral("Stop recording and keep the previous key.");
constexpr int symbolSide = 13;

// The modifiers held, in the stored order; Super stands for command as it does for the input tap.
std::vector<ModifierName> modifierList(Qt::KeyboardModifiers held) {
    // The array order is the stored order, so Shift+Meta stores command before shift whichever key
    // went down first.
    constexpr std::array<std::pair<Qt::KeyboardModifier, ModifierName>, 4> order{{
        {Qt::MetaModifier, ModifierName::command},
        {Qt::ShiftModifier, ModifierName::shift},
        {Qt::ControlModifier, ModifierName::control},
        {Qt::AltModifier, ModifierName::option},
    }};
    std::vector<ModifierName> list;
    for (const auto& [flag, name] : order) {
        if (held.testFlag(flag)) {
            list.push_back(name);
        }
    }
    return list;
}

// The held modifiers a tap's flags stand for, as the editor's window would have had them.
Qt::KeyboardModifiers heldModifiers(std::uint64_t flags) {
    // Passing this result to modifierList gives a key heard only by the tap the same stored names
    // a window press would have.
    constexpr std::array<std::pair<std::uint64_t, Qt::KeyboardModifier>, 4> order{{
        {ModifierFlags::command, Qt::MetaModifier},
        {ModifierFlags::shift, Qt::ShiftModifier},
        {ModifierFlags::control, Qt::ControlModifier},
        {ModifierFlags::option, Qt::AltModifier},
    }};
    Qt::KeyboardModifiers held;
    for (const auto& [flag, modifier] : order) {
        if ((flags & flag) != 0) {
            held |= modifier;
        }
    }
    return held;
}

// A press of one of these keys alone is never recorded; it only changes the modifiers held when
// the real key arrives.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// The shown key on its tinted plate: tangerine while recording.
QString plate(bool recording) {
    // While recording: a 15% tangerine fill inside a solid tangerine border. Idle: an 8% sky fill
    // inside a 15% ink border.
    return QStringLiteral(
               "QLabel { background: %1; border: 1px solid %2; border-radius: 6px; padding: 3px 8px; "
               "color: %3; }")
        .arg(styleColour(recording ? Theme::tangerine() : Theme::sky(), recording ? 0.15 : 0.08),
             recording ? styleColour(Theme::tangerine()) : styleColour(Theme::ink(), 0.15),
             styleColour(recording ? Theme::tangerine() : Theme::ink()));
}

} // namespace

KeyCaptureField::KeyCaptureField(std::string key, ValuesBinding values, const FieldServices& services,
                                 QWidget* parent)
    : FieldControl(parent)
    , key_(std::move(key))
    , values_(std::move(values))
    , timers_(services.timers)
    , clock_(services.clock)
    , keyCode_(services.keyCode)
    , inputTap_(services.inputTap)
    , devices_(services.devices)
    , session_(services.timers)
    , text_(new SymbolLabel(this))
    , button_(new ThemedButton(QStringLiteral("Record"), false, this))
    , note_(new QLabel(QString::fromUtf8(desktopKeepsNote), this)) {
    text_->setObjectName(QStringLiteral("keyCaptureText"));
    text_->setFont(Theme::fontMono());
    text_->setTextFormat(Qt::PlainText);
    button_->setObjectName(QStringLiteral("keyCaptureButton"));
    button_->setIconSize({symbolSide, symbolSide});
    note_->setObjectName(QStringLiteral("keyCaptureNote"));
    note_->setWordWrap(true);
    note_->setFont(Theme::fontSmall());
    note_->hide();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(new CaptureRowLayout(text_, button_));
    column->addWidget(note_);
    // One button toggles both ways; start() refuses a restart that comes right after a stop.
    connect(button_, &QPushButton::clicked, this, [this] { recording() ? stop() : start(); });
    showState();
}

KeyCaptureField::~KeyCaptureField() {
    // The application-wide filter must not outlive this object, so it is removed here; the tap and
    // the session are closed as well.
    stop();
}

std::string KeyCaptureField::display(const FieldValues& values, const std::string& key, bool recording) {
    if (recording) {
        return "press a key…";
    }
    const auto code = intValue(values, key);
    if (!code) {
        return "—";
    }
    // For code 36 this gives the key's name followed by "  (code 36)"; codes at or above
    // kMediaKeyCodeBase show "media" instead of a number.
    return keyName(code) + "  (" + (*code < kMediaKeyCodeBase ? "code " + std::to_string(*code) : "media") +
           ")";
}

void KeyCaptureField::forgetBinding() {
    // With this cleared, the next showValues hides the desktop note.
    keptByDesktop_.reset();
    // Only a recording ends: a binding shown anew is no "Cancel" click, so Record answers at once.
    if (recording()) {
        stop();
    }
}

void KeyCaptureField::showValues(const FieldValues& values) {
    text_->setText(QString::fromStdString(display(values, key_, recording())));
    // The note lasts only while the shown value is still the desktop-kept key and nothing is
    // recording; any other value, or a new recording, drops it.
    if (keptByDesktop_ && (recording() || intValue(values, key_) != keptByDesktop_)) {
        keptByDesktop_.reset();
    }
    note_->setVisible(keptByDesktop_.has_value());
}

void KeyCaptureField::showState() {
    const QColor tint = recording() ? Theme::tangerine() : Theme::ink();
    button_->setText(recording() ? QStringLiteral("Cancel") : QStringLiteral("Record"));
    button_->setIcon(Symbols::pixmap(recording() ? Symbol::xmarkCircle : Symbol::recordCircle, symbolSide,
                                     tint, button_->devicePixelRatioF()));
    // Tinted only while it takes clicks: disabled, the button keeps the theme's faded text.
    QPalette look = button_->palette();
    look.setColor(QPalette::Active, QPalette::ButtonText, tint);
    look.setColor(QPalette::Inactive, QPalette::ButtonText, tint);
    button_->setPalette(look);
    button_->setToolTip(recording() ? recordingTip : idleTip);
    text_->setStyleSheet(plate(recording()));
    // The key text depends on recording(), so it is rebuilt on every state change.
    showValues(values_.get());
}

void KeyCaptureField::start() {
    // A mouse press on Cancel stops the recording in the filter, and the button's clicked signal
    // then calls start(). With a stop at 10.0 s, a start at 10.25 s is refused and one at 10.35 s
    // goes ahead.
    if (recording() || (lastStop_ && clock_.now() - *lastStop_ <= restartGuardSeconds)) {
        return;
    }
    // The session starts first, so recording() is already true for the first event the filter
    // sees.
    session_.begin(CapturePause::Engine::key, inputTap_);
    qApp->installEventFilter(this);
    const InputTap::Options options{eventMask({InputEventType::keyDown, InputEventType::systemDefined}),
                                    InputTap::Mode::listenOnly};
    senderTap_ = inputTap_.create(options, timers_, [this](const InputEvent& event) {
        noteSender(event);
        return false;
    });
    // Without a tap, senderTap_ stays null and capture() stores each window press at once with no
    // keyboard.
    if (senderTap_) {
        senderTap_->setEnabled(true);
    }
    // A key already pressed and waiting for its keyboard is kept.
    session_.after(timeoutSeconds, [this] { waiting_ ? store(*waiting_, 0) : stop(); });
    showState();
}

void KeyCaptureField::stop() {
    // stop() also runs when nothing records (hide, destructor, forgetBinding). The clearing is
    // harmless then, and showState runs only when session_.end() returns true.
    qApp->removeEventFilter(this);
    senderTap_.reset();
    senders_.clear();
    waiting_.reset();
    unseen_.reset();
    lastStop_ = clock_.now();
    if (session_.end()) {
        showState();
    }
}

bool KeyCaptureField::eventFilter(QObject* watched, QEvent* event) {
    if (!recording()) {
        return FieldControl::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // A key the editor binds (Save, say) is to be recorded: claiming it keeps its shortcut from acting
        // and lets the press itself arrive below.
        if (!isModifierKey(static_cast<const QKeyEvent&>(*event).key())) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto& press = static_cast<const QKeyEvent&>(*event);
        // An auto-repeat press is swallowed; a press of a modifier alone passes on to normal
        // handling.
        if (isModifierKey(press.key()) || press.isAutoRepeat()) {
            return press.isAutoRepeat();
        }
        if (waiting_) {
            return true; // one key per recording
        }
        unseen_.reset(); // the window has its key
        // A press keyCode_ cannot map falls through to normal handling, and the recording goes on.
        if (const auto code = keyCode_(press)) {
            capture({*code, press.modifiers()});
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<const QMouseEvent&>(*event).button();
        // Any left or right click ends the recording, the click on Cancel included.
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            stop();
        }
    }
    return FieldControl::eventFilter(watched, event);
}

void KeyCaptureField::hideEvent(QHideEvent* event) {
    // A hidden control cannot take key presses, so it stops recording.
    stop();
    FieldControl::hideEvent(event);
}

void KeyCaptureField::capture(const Pressed& pressed) {
    // If the tap already named this code's keyboard, or there is no tap, the key is stored at
    // once. Otherwise it waits for the tap's report.
    const auto sender = senders_.find(pressed.code);
    if (sender != senders_.end() || !senderTap_) {
        store(pressed, sender != senders_.end() ? sender->second : 0);
        return;
    }
    waiting_ = pressed;
    // If the tap never reports this code, the key is stored without a keyboard 0.2 s later;
    // noteSender stores it sooner if the report arrives.
    session_.after(senderWaitSeconds, [this] { store(*waiting_, 0); });
}

// The tap's own reports of media keys come as system-defined events; only a first press names a keyboard.
void KeyCaptureField::noteSender(const InputEvent& event) {
    std::optional<std::int64_t> code;
    if (event.type == InputEventType::keyDown && !event.autorepeat) {
        code = event.keyCode;
    } else if (const auto media =
                   ConsumerKey::decode(static_cast<std::int64_t>(event.type), event.subtype, event.data1);
               media && media->isDown && !media->isRepeat) {
        code = media->code;
    }
    if (!code) {
        return;
    }
    // The sender is kept even when nothing waits, so a window press that arrives after the tap's
    // report finds its keyboard in capture().
    senders_.insert_or_assign(*code, event.senderID);
    if (waiting_ && waiting_->code == *code) {
        store(*waiting_, event.senderID);
    } else if (!waiting_ && !unseen_ && event.type == InputEventType::keyDown && !event.autorepeat) {
        awaitWindow(event);
    }
}

void KeyCaptureField::awaitWindow(const InputEvent& event) {
    // Keys typed into another application's window are not the editor's to record.
    if (!QApplication::activeWindow()) {
        return;
    }
    unseen_.emplace(Pressed{event.keyCode, heldModifiers(event.flags)}, event.senderID);
    session_.after(windowWaitSeconds, [this] {
        // A window press clears unseen_ and so does stop(), so this stores only a key the window
        // never received.
        if (unseen_) {
            const auto [pressed, sender] = *unseen_;
            store(pressed, sender);
            // This is set after store(), because a showValues during recording would drop it; the
            // explicit showValues then reveals the note.
            keptByDesktop_ = pressed.code;
            showValues(values_.get());
        }
    });
}

// A keyboard that cannot be identified clears the one recorded with an earlier key rather than leaving it
// paired with this one.
void KeyCaptureField::store(const Pressed& pressed, std::uint64_t senderID) {
    // A sender of 0 means the keyboard is unknown, so no device is resolved.
    const auto device = senderID == 0 ? std::nullopt : DeviceIdentity::resolve(devices_, senderID);
    values_.edit([&](FieldValues& values) {
        values.insert_or_assign(key_, FieldValue(pressed.code));
        const auto list = modifierList(pressed.modifiers);
        // An empty list removes the modifiers entry, so a plain key keeps no modifiers from an
        // earlier recording.
        setOrRemove(values, "modifiers", list.empty() ? std::nullopt : std::optional(list));
        setMouseDeviceRef(device, values);
        values.insert_or_assign(std::string(DeviceKeys::anyDevice), FieldValue(true));
    });
    // Stopping after the edit ends the recording and restores the idle look.
    stop();
}

} // namespace fw
