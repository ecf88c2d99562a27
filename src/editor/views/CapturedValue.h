#pragma once

#include "editor/model/FieldKind.h"
#include "editor/views/FieldControl.h"

class QLabel;

namespace fw {

// The recorded key, mouse button or touch device of a trigger, shown as stored; it records nothing itself.
// Main thread.
class CapturedValue final : public FieldControl {
public:
    CapturedValue(std::string key, FieldKind kind, QWidget* parent = nullptr);
    void showValues(const FieldValues& values) override;

    static std::string text(const FieldValues& values, const std::string& key, const FieldKind& kind);

private:
    std::string key_;
    FieldKind kind_;
    QLabel* label_;
};

} // namespace fw
