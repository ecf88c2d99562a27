#include "editor/views/CapturedValue.h"

#include "base/Overloaded.h"
#include "editor/model/DeviceValues.h"
#include "editor/model/KeyLabels.h"
#include "profiles/ModifierSymbols.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace fw {

CapturedValue::CapturedValue(std::string key, FieldKind kind, QWidget* parent)
    : FieldControl(parent)
    , key_(std::move(key))
    , kind_(std::move(kind))
    , label_(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_->setObjectName(QStringLiteral("capturedValue"));
    label_->setFont(Theme::fontMono());
    label_->setTextFormat(Qt::PlainText);
    row->addWidget(label_);
    row->addStretch(1);
}

std::string CapturedValue::text(const FieldValues& values, const std::string& key, const FieldKind& kind) {
    return std::visit(Overloaded{
                          [&](const FieldKinds::Key&) -> std::string {
                              const auto code = intValue(values, key);
                              return code ? modifierSymbols(modsValue(values, "modifiers")) + keyName(code)
                                          : "not recorded";
                          },
                          [&](const FieldKinds::MouseCapture&) -> std::string {
                              const auto button = intValue(values, key);
                              return button ? mouseButtonName(*button) : "not detected";
                          },
                          [&](const auto&) -> std::string {
                              return capturedMouseDeviceRef(values) ? recordedDeviceName(values)
                                                                    : "any device";
                          },
                      },
                      kind);
}

void CapturedValue::showValues(const FieldValues& values) {
    label_->setText(QString::fromStdString(text(values, key_, kind_)));
}

} // namespace fw
