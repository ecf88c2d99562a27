/*
 * Builds one row of a binding card: a FieldLabel caption and a FieldControl chosen by the field's
 * kind. Both are parented to the card's widget passed in, not to the row. makeControl maps each
 * kind in the FieldSpec variant to its control; the number and switch controls are defined here.
 * The row keeps the values binding and pushes the current values into the control at construction
 * and on each refresh. The caption is tied to the control so that it tracks the control's first
 * line. The destructor deletes both widgets itself.
 */
#include "editor/views/FieldRow.h"

#include "base/Overloaded.h"
#include "editor/views/AppPickerField.h"
#include "editor/views/DeviceScopeRow.h"
#include "editor/views/EnumControl.h"
#include "editor/views/FieldConversions.h"
#include "editor/views/FieldLabel.h"
#include "editor/views/IntStepper.h"
#include "editor/views/KeyCaptureField.h"
#include "editor/views/ModifierToggles.h"
#include "editor/views/MouseCaptureField.h"
#include "editor/views/MultilineControl.h"
#include "editor/views/NumberField.h"
#include "editor/views/PathField.h"
#include "editor/views/ScreenPickerField.h"
#include "editor/views/ScreenTargetField.h"
#include "editor/views/Switch.h"
#include "editor/views/TextControl.h"
#include "editor/views/TouchDeviceScopeField.h"

#include <QHBoxLayout>

namespace fw {

namespace {

// A single widget in a control cell, left-aligned.
template <class W> W* alone(FieldControl& cell, W* widget) {
    // The layout is installed on the cell, so the cell owns it and the widget becomes the cell's
    // child; a cell takes this once only.
    auto* row = new QHBoxLayout(&cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(widget, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the widget keeps its own width at the left edge.
    row->addStretch(1);
    return widget;
}

// A number applied when its editing ends, clamped into the field's range; emptied, the key goes.
class NumberControl final : public FieldControl {
public:
    NumberControl(const FieldSpec& field, FieldKinds::Double range, ValuesBinding values, QWidget* parent)
        : FieldControl(parent)
        , field_(field)
        , values_(std::move(values)) {
        // The callback runs when editing ends. It clamps into the kind's range, removes the key
        // for emptied text and leaves the values alone for NaN.
        number_ = alone(*this, new NumberField(140, [this, range](std::optional<double> number) {
            values_.edit([&](FieldValues& v) {
                FieldConversions::setClampedDouble(v, field_.key, number, range.min, range.max);
            });
        }));
        number_->setObjectName(QStringLiteral("numberField"));
    }
    void showValues(const FieldValues& values) override {
        // The placeholder is rebuilt on every show because the default text is computed from the
        // other values.
        number_->setPlaceholderText(FieldConversions::numberPlaceholder(field_, values));
        number_->showNumber(numberValue(values, field_.key));
    }
    // A number typed but not applied yet belongs to the binding it was typed for.
    void forgetBinding() override { forgetText(*number_); }

private:
    FieldSpec field_;
    ValuesBinding values_;
    NumberField* number_;
};

// A switch that stores its state also when it equals the default.
class SwitchControl final : public FieldControl {
public:
    SwitchControl(std::string key, bool defaultValue, ValuesBinding values, QWidget* parent)
        : FieldControl(parent)
        , key_(std::move(key))
        , default_(defaultValue)
        , values_(std::move(values)) {
        switch_ = alone(*this, new Switch(this));
        switch_->setObjectName(QStringLiteral("fieldSwitch"));
        connect(switch_, &Switch::toggled, this, [this](bool on) {
            // The key is always written, true or false, and never removed.
            values_.edit([&](FieldValues& v) { v.insert_or_assign(key_, FieldValue(on)); });
        });
    }
    void showValues(const FieldValues& values) override {
        // An absent key shows the kind's default.
        switch_->setOnQuietly(FieldConversions::shownBool(values, key_, default_));
    }

private:
    std::string key_;
    bool default_;
    ValuesBinding values_;
    Switch* switch_;
};

FieldControl* makeControl(const FieldSpec& field, const ValuesBinding& values, const OptionConflict& conflict,
                          bool advanced, const FieldServices& services, QWidget* parent) {
    // Every alternative of field.kind has its own lambda, and each one creates its control with
    // the card's widget as parent.
    return std::visit(Overloaded{
                          [&](const FieldKinds::Int& range) -> FieldControl* {
                              // Steppers need only the key and the range.
                              return new IntStepper(field.key, range, values, parent);
                          },
                          [&](const FieldKinds::Double& range) -> FieldControl* {
                              return new NumberControl(field, range, values, parent);
                          },
                          [&](const FieldKinds::Enumeration&) -> FieldControl* {
                              // Only enumerations take the conflict function, to mark options that
                              // another binding already uses.
                              return new EnumControl(field, values, conflict, services.menus, parent);
                          },
                          [&](const FieldKinds::Bool& kind) -> FieldControl* {
                              return new SwitchControl(field.key, kind.defaultValue, values, parent);
                          },
                          [&](const FieldKinds::String& kind) -> FieldControl* {
                              return new TextControl(field, kind.placeholder, values, parent);
                          },
                          [&](const FieldKinds::MultilineString& kind) -> FieldControl* {
                              return new MultilineControl(field, kind.placeholder, values, parent);
                          },
                          [&](const FieldKinds::ScreenTarget& kind) -> FieldControl* {
                              // includeAbsolute comes from the kind; the displays feed the
                              // choices.
                              return new ScreenTargetField(kind.includeAbsolute, values, services.menus,
                                                           services.displays, parent);
                          },
                          [&](const FieldKinds::AppPicker&) -> FieldControl* {
                              // Only the app picker uses the advanced flag.
                              return new AppPickerField(field.key, advanced, values, services.menus,
                                                        services.workspace, parent);
                          },
                          [&](const FieldKinds::Modifiers&) -> FieldControl* {
                              return new ModifierToggles(field.key, values, parent);
                          },
                          [&](const FieldKinds::FilePath&) -> FieldControl* {
                              // Files only here; an open path also accepts folders.
                              return new PathField(field, PathField::Choose::files, values, services.files,
                                                   parent);
                          },
                          [&](const FieldKinds::OpenPath&) -> FieldControl* {
                              return new PathField(field, PathField::Choose::filesAndFolders, values,
                                                   services.files, parent);
                          },
                          [&](const FieldKinds::KeyboardDeviceScope&) -> FieldControl* {
                              return new DeviceScopeRow(DeviceScopeRow::keyboardTexts(), values, parent);
                          },
                          [&](const FieldKinds::Key&) -> FieldControl* {
                              // Capture controls take the whole services bundle for timers, the
                              // clock, input and devices.
                              return new KeyCaptureField(field.key, values, services, parent);
                          },
                          [&](const FieldKinds::MouseCapture&) -> FieldControl* {
                              return new MouseCaptureField(field.key, values, services, parent);
                          },
                          [&](const FieldKinds::ScreenPicker&) -> FieldControl* {
                              return new ScreenPickerField(values, services.menus, services.displays, parent);
                          },
                          [&](const FieldKinds::TouchDeviceScope&) -> FieldControl* {
                              return new TouchDeviceScopeField(values, services, parent);
                          },
                      },
                      field.kind);
}

std::optional<QString> helpOf(const FieldSpec& field) {
    // Empty help gives no info dot.
    return field.help.empty() ? std::nullopt : std::optional(QString::fromStdString(field.help));
}

} // namespace

FieldRow::FieldRow(const FieldSpec& field, ValuesBinding values, OptionConflict conflict, bool advanced,
                   FieldServices services, QWidget* parent)
    : values_(std::move(values))
    , label_(new FieldLabel(QString::fromStdString(field.label), helpOf(field), parent))
    , control_(makeControl(field, values_, conflict, advanced, services, parent)) {
    // For example, a field keyed "delay" gets the control name "field_delay".
    control_->setObjectName(QString::fromStdString("field_" + field.key));
    // The label installs itself as an event filter on the control, so each move, resize or layout
    // pass of the control realigns the caption.
    label_->standBeside(*control_);
    // The first refresh fills the control before it is ever shown.
    refresh();
}

FieldRow::~FieldRow() {
    // The row is not their parent, so it removes them itself; deleting a null pointer does
    // nothing.
    delete label_.data();
    delete control_.data();
}

void FieldRow::refresh() {
    // Each refresh reads the dictionary afresh through the binding.
    control_->showValues(values_.get());
}

} // namespace fw
