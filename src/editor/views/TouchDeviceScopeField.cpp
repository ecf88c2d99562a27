#include "editor/views/TouchDeviceScopeField.h"

#include "base/EnumStrings.h"
#include "editor/model/DeviceValues.h"
#include "editor/views/DetectButton.h"
#include "editor/views/DeviceScopeRow.h"
#include "engine/Engine.h"
#include "platform/MultitouchSource.h"
#include "profiles/DeviceKind.h"
#include "ui/HoverTip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace fw {

namespace {

std::optional<DeviceKind> wantedKind(const FieldValues& values) {
    const auto device = stringValue(values, DeviceKeys::device);
    return device ? fromString<DeviceKind>(*device) : std::nullopt;
}

DeviceScopeRow::Texts scopeTexts(const std::string& kind) {
    return {"Any " + kind, "Any " + kind + " — Detect to pick one specific device",
            "Fire only on THIS physical device.", "Fire on any " + kind + "."};
}

} // namespace

TouchDeviceScopeField::TouchDeviceScopeField(ValuesBinding values, const FieldServices& services,
                                             QWidget* parent)
    : FieldControl(parent)
    , values_(std::move(values))
    , touchCapture_(services.touchCapture)
    , touchDevices_(services.touchDevices)
    , touchesHandled_(services.touchesHandled)
    , session_(services.timers)
    , button_(new DetectButton(this))
    , tip_(HoverTip::attach(*button_, {}))
    , column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    button_->setObjectName(QStringLiteral("touchCaptureButton"));
    row->addWidget(button_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column_->addLayout(row);
    connect(button_, &QPushButton::clicked, this, [this] { detecting() ? stop() : start(); });
    showState();
}

TouchDeviceScopeField::~TouchDeviceScopeField() {
    stop();
}

std::string TouchDeviceScopeField::kindName(const FieldValues& values) {
    const auto kind = wantedKind(values);
    return kind ? std::string(label(*kind)) : "device";
}

std::string TouchDeviceScopeField::buttonTitle() const {
    if (!detecting()) {
        return notStarted_.value_or("Detect…");
    }
    if (countdown_ >= 1) {
        return "Hands off… " + std::to_string(countdown_);
    }
    return wrongKindMessage_.value_or("Now touch the " + kindName(values_.get()) + "…");
}

void TouchDeviceScopeField::forgetBinding() {
    stop();
    if (std::exchange(notStarted_, std::nullopt)) {
        showState();
    }
}

void TouchDeviceScopeField::showValues(const FieldValues& values) {
    const std::string kind = kindName(values);
    tip_.setText(QString::fromStdString("Click, wait for the countdown, then touch the " + kind +
                                        " this binding should listen to."));
    if (!scope_ || kind != scopeKind_) {
        if (std::exchange(notStarted_, std::nullopt)) {
            button_->showTitle(QString::fromStdString(buttonTitle()), detecting());
        }
        delete scope_;
        scope_ = new DeviceScopeRow(scopeTexts(kind), values_, this);
        scope_->setObjectName(QStringLiteral("touchScope"));
        column_->addWidget(scope_);
        scopeKind_ = kind;
    }
    scope_->showValues(values);
}

void TouchDeviceScopeField::showState() {
    button_->showTitle(QString::fromStdString(buttonTitle()), detecting());
    showValues(values_.get());
}

void TouchDeviceScopeField::start() {
    if (detecting()) {
        return;
    }
    notStarted_ = whyNoTouchCanCome();
    if (notStarted_) {
        showState();
        return;
    }
    session_.begin();
    countdown_ = countdownSeconds;
    session_.after(1.0, [this] { tick(); });
    showState();
}

std::optional<std::string> TouchDeviceScopeField::whyNoTouchCanCome() const {
    const auto kind = wantedKind(values_.get());
    if (!deviceAttached(kind)) {
        return "No " + std::string(kind ? label(*kind) : "Trackpad or Magic Mouse") + " found — connect one";
    }
    if (!touchesHandled_()) {
        return std::string("Fernwright is disabled — enable it first");
    }
    return std::nullopt;
}

bool TouchDeviceScopeField::deviceAttached(std::optional<DeviceKind> kind) const {
    const auto devices = touchDevices_.deviceList().value_or(std::vector<MultitouchDevice>{});
    return std::any_of(devices.begin(), devices.end(), [&](MultitouchDevice device) {
        return device != 0 && (!kind || classify(touchDevices_, device) == *kind);
    });
}

void TouchDeviceScopeField::tick() {
    --countdown_;
    if (countdown_ > 0) {
        session_.after(1.0, [this] { tick(); });
    } else {
        arm();
    }
    showState();
}

// During the countdown touches still reach their bindings; only from here on does the recogniser hold them.
void TouchDeviceScopeField::arm() {
    const std::string kind = kindName(values_.get());
    const TouchCapture::WrongKindCallback wrongKind = [this, kind](DeviceKind touched) {
        wrongKindMessage_ = "That was the " + std::string(label(touched)) + " — touch the " + kind + "…";
        showState();
    };
    const TouchCapture::CaptureCallback captured = [this](std::optional<InputDeviceRef> device, DeviceKind) {
        values_.edit([&](FieldValues& values) {
            setMouseDeviceRef(device, values);
            values.erase(std::string(DeviceKeys::anyDevice));
        });
        stop();
    };
    armed_ = true;
    touchCapture_.captureNextTouch(wantedKind(values_.get()), session_.guarded(wrongKind),
                                   session_.guarded(captured));
    session_.after(timeoutSeconds, [this] { stop(); });
}

// Only a capture this control armed is cancelled: another control's may be waiting.
void TouchDeviceScopeField::stop() {
    if (std::exchange(armed_, false)) {
        touchCapture_.cancelTouchCapture();
    }
    countdown_ = 0;
    wrongKindMessage_.reset();
    if (session_.end()) {
        showState();
    }
}

void TouchDeviceScopeField::hideEvent(QHideEvent* event) {
    stop();
    FieldControl::hideEvent(event);
}

} // namespace fw
