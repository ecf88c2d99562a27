/*
 * Detects a mouse button for a trigger. A click on the Detect button pauses the mouse engine
 * through the capture session, opens an active input tap for button-down events and installs an
 * application-wide event filter for Escape. The first press the tap reports is claimed and, one
 * turn later through the session, stored with the device that sent it. Storing, Escape, the
 * time-out, hiding, forgetBinding and destruction all end in stop(), which drops the tap and
 * removes the filter. detecting() is only whether a tap handle exists, so that handle is the state
 * every path checks.
 */
#include "editor/views/MouseCaptureField.h"

#include "editor/model/DeviceValues.h"
#include "editor/views/CaptureRowLayout.h"
#include "editor/views/DetectButton.h"
#include "editor/views/DeviceScopeRow.h"
#include "editor/views/Tint.h"
#include "engine/DeviceIdentity.h"
#include "platform/MouseButtonName.h"
#include "profiles/ModifierName.h"
#include "ui/HoverTip.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

namespace fw {

namespace {

DeviceScopeRow::Texts mouseTexts() {
    return {"Any mouse", "any mouse — Detect also records which mouse you pressed",
            "Fire only when THIS mouse clicks the button.", "Fire no matter which mouse clicks the button."};
}

// The detecting title also sets the minimum width of the button's room in the constructor.
const QString idleTitle = QStringLiteral("Detect…");
const QString detectingTitle = QStringLiteral("Press a mouse button… (Esc cancels)");

bool isButtonDown(InputEventType type) {
    return type == InputEventType::leftMouseDown || type == InputEventType::rightMouseDown ||
           type == InputEventType::otherMouseDown;
}

} // namespace

MouseCaptureField::MouseCaptureField(std::string key, ValuesBinding values, const FieldServices& services,
                                     QWidget* parent)
    : FieldControl(parent)
    , key_(std::move(key))
    , values_(std::move(values))
    , timers_(services.timers)
    , inputTap_(services.inputTap)
    , devices_(services.devices)
    , session_(services.timers)
    , label_(new QLabel(this))
    , button_(new DetectButton(this))
    , scope_(new DeviceScopeRow(mouseTexts(), values_, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    label_->setObjectName(QStringLiteral("mouseCaptureLabel"));
    label_->setFont(Theme::fontMono());
    label_->setTextFormat(Qt::PlainText);
    label_->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 5px; padding: 3px 8px; }")
                              .arg(styleColour(Theme::sky(), 0.1)));
    button_->setObjectName(QStringLiteral("mouseCaptureButton"));
    HoverTip::attach(*button_, QStringLiteral("Click, then press the mouse button you want — the button and "
                                              "which mouse it is are both recorded."));
    // The room of the longer title from the start: the card keeps its width while detection runs.
    auto* room = new QWidget(this);
    room->setMinimumWidth(button_->widthFor(detectingTitle));
    auto* inRoom = new QHBoxLayout(room);
    inRoom->setContentsMargins(0, 0, 0, 0);
    inRoom->addWidget(button_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(new CaptureRowLayout(label_, room));
    column->addWidget(scope_);
    // One button both starts and stops: while detecting, a second click ends detection.
    connect(button_, &QPushButton::clicked, this, [this] { detecting() ? stop() : start(); });
    // showState also calls showValues, so the label and the scope row show the stored values from
    // the start.
    showState();
}

// Ends any detection still running, so the tap and the application-wide filter do not outlive the
// field.
MouseCaptureField::~MouseCaptureField() {
    stop();
}

std::string MouseCaptureField::buttonLabel(const FieldValues& values, const std::string& key) {
    const auto button = intValue(values, key);
    // With no integer stored under key, the label reads "No button yet".
    return button ? mouseButtonName(*button) : "No button yet";
}

void MouseCaptureField::forgetBinding() {
    stop();
}

void MouseCaptureField::showValues(const FieldValues& values) {
    label_->setText(QString::fromStdString(buttonLabel(values, key_)));
    scope_->showValues(values);
}

void MouseCaptureField::showState() {
    button_->showTitle(detecting() ? detectingTitle : idleTitle, detecting());
    showValues(values_.get());
}

InputTap::Swallowable MouseCaptureField::swallowable() {
    InputTap::Swallowable claimed;
    constexpr std::uint64_t all = ModifierFlags::primaryMask;
    // Claims buttons 0 through claimedButtons - 1, pairing each with every modifier combination.
    for (std::int64_t button = 0; button < claimedButtons; ++button) {
        // Every subset of the four modifiers, so that a click with Shift held is swallowed too.
        for (std::uint64_t flags = all;; flags = (flags - 1) & all) {
            claimed.buttons.push_back({button, flags});
            if (flags == 0) {
                break;
            }
        }
    }
    return claimed;
}

void MouseCaptureField::start() {
    // Prevents a second tap and a second pause while one detection runs.
    if (detecting()) {
        return;
    }
    session_.begin(CapturePause::Engine::mouse, inputTap_);
    const InputTap::Options options{eventMask({InputEventType::leftMouseDown, InputEventType::rightMouseDown,
                                               InputEventType::otherMouseDown}),
                                    InputTap::Mode::active};
    tap_ = inputTap_.create(options, timers_, [this](const InputEvent& event) { return onTapEvent(event); });
    // When the tap cannot be created, the pause is undone and the button keeps its idle title.
    if (!tap_) {
        session_.end();
        return;
    }
    // The claims are set before the tap is enabled, so the very first press is already covered.
    tap_->setSwallowable(swallowable());
    tap_->setEnabled(true);
    // Installed on the whole application, so Escape typed in any window of the program reaches
    // eventFilter.
    qApp->installEventFilter(this);
    // After timeoutSeconds (6) the detection ends and the stored button is unchanged.
    session_.after(timeoutSeconds, [this] { stop(); });
    showState();
}

void MouseCaptureField::stop() {
    // Dropped first, so detecting() is already false when showState runs and the idle title is
    // shown.
    tap_.reset();
    qApp->removeEventFilter(this);
    // stop() is called from every exit path, including when no detection runs; showState runs only
    // when end() returns true.
    if (session_.end()) {
        showState();
    }
}

// The tap also reports that the system turned it off; such a notice is no click and passes.
bool MouseCaptureField::onTapEvent(const InputEvent& event) {
    // Returning false lets the event pass on; returning true claims the press.
    if (!isButtonDown(event.type)) {
        return false;
    }
    // Stored one turn later, and only if this detection is still the one running then.
    session_.post([this, button = event.buttonNumber, sender = event.senderID] { store(button, sender); });
    return true;
}

void MouseCaptureField::store(std::int64_t button, std::uint64_t senderID) {
    // A sender ID of 0 stores no device; a non-zero one may still resolve to none.
    const auto device = senderID == 0 ? std::nullopt : DeviceIdentity::resolve(devices_, senderID);
    // The button, the mouse's reference and the removal of the any-device key are made in a single
    // edit.
    values_.edit([&](FieldValues& values) {
        values.insert_or_assign(key_, FieldValue(button));
        setMouseDeviceRef(device, values);
        values.erase(std::string(DeviceKeys::anyDevice));
    });
    // Detection ends only after the new button is stored.
    stop();
}

bool MouseCaptureField::eventFilter(QObject* watched, QEvent* event) {
    // Only while detecting, and only Escape; every other event goes on to the base filter.
    if (detecting() && event->type() == QEvent::KeyPress &&
        static_cast<const QKeyEvent&>(*event).key() == Qt::Key_Escape) {
        stop();
        return true;
    }
    return FieldControl::eventFilter(watched, event);
}

void MouseCaptureField::hideEvent(QHideEvent* event) {
    // Hiding the control ends detection and keeps the previous button.
    stop();
    FieldControl::hideEvent(event);
}

} // namespace fw
