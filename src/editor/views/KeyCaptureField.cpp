#include "editor/views/KeyCaptureField.h"

#include "base/Clock.h"
#include "editor/model/DeviceValues.h"
#include "editor/model/KeyLabels.h"
#include "editor/views/Tint.h"
#include "platform/InputEvent.h"
#include "profiles/ModifierName.h"
#include "ui/Theme.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <array>
#include <utility>

namespace fw {

namespace {

const QString idleTip =
    QStringLiteral("Press the key you want (hold any modifiers to include them). Recording "
                   "also captures which keyboard you pressed.");
const QString recordingTip = QStringLiteral("Stop recording and keep the previous key.");

// The modifiers held, in the stored order; Super stands for command as it does for the input tap.
std::vector<ModifierName> modifierList(Qt::KeyboardModifiers held) {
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
    , text_(new QLabel(this))
    , button_(new ThemedButton(QStringLiteral("Record"), false, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    text_->setObjectName(QStringLiteral("keyCaptureText"));
    text_->setFont(Theme::fontMono());
    text_->setTextFormat(Qt::PlainText);
    button_->setObjectName(QStringLiteral("keyCaptureButton"));
    row->addWidget(text_, 0, Qt::AlignVCenter);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(button_, &QPushButton::clicked, this, [this] { recording() ? stop() : start(); });
    showState();
}

KeyCaptureField::~KeyCaptureField() {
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
    return keyName(code) + "  (" + (*code < kMediaKeyCodeBase ? "code " + std::to_string(*code) : "media") +
           ")";
}

void KeyCaptureField::showValues(const FieldValues& values) {
    text_->setText(QString::fromStdString(display(values, key_, recording())));
}

void KeyCaptureField::showState() {
    button_->setText(recording() ? QStringLiteral("Cancel") : QStringLiteral("Record"));
    button_->setToolTip(recording() ? recordingTip : idleTip);
    text_->setStyleSheet(plate(recording()));
    showValues(values_.get());
}

void KeyCaptureField::start() {
    if (recording() || (lastStop_ && clock_.now() - *lastStop_ <= restartGuardSeconds)) {
        return;
    }
    pause_.emplace(CapturePause::Engine::key);
    qApp->installEventFilter(this);
    timeout_ = timers_.scheduleOnce(timeoutSeconds, [this, generation = generation_] {
        if (generation == generation_) {
            stop();
        }
    });
    showState();
}

void KeyCaptureField::stop() {
    qApp->removeEventFilter(this);
    if (timeout_) {
        timers_.cancel(*timeout_);
        timeout_.reset();
    }
    ++generation_;
    lastStop_ = clock_.now();
    const bool wasRecording = recording();
    pause_.reset();
    if (wasRecording) {
        showState();
    }
}

bool KeyCaptureField::eventFilter(QObject* watched, QEvent* event) {
    if (!recording()) {
        return FieldControl::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto& press = static_cast<const QKeyEvent&>(*event);
        if (isModifierKey(press.key()) || press.isAutoRepeat()) {
            return press.isAutoRepeat();
        }
        if (const auto code = keyCode_(press)) {
            capture(*code, press.modifiers());
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<const QMouseEvent&>(*event).button();
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            stop();
        }
    }
    return FieldControl::eventFilter(watched, event);
}

void KeyCaptureField::hideEvent(QHideEvent* event) {
    stop();
    FieldControl::hideEvent(event);
}

// The editor's own windows do not say which keyboard sent a key, so the keyboard recorded with an earlier key
// is cleared rather than paired with this one.
void KeyCaptureField::capture(std::int64_t code, Qt::KeyboardModifiers modifiers) {
    values_.edit([&](FieldValues& values) {
        values.insert_or_assign(key_, FieldValue(code));
        const auto list = modifierList(modifiers);
        setOrRemove(values, "modifiers", list.empty() ? std::nullopt : std::optional(list));
        setMouseDeviceRef(std::nullopt, values);
        values.insert_or_assign(std::string(DeviceKeys::anyDevice), FieldValue(true));
    });
    stop();
}

} // namespace fw
