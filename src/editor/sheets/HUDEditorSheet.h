#pragma once

#include "editor/model/SheetRequests.h"
#include "editor/sheets/HUDStepper.h"
#include "profiles/HUDConfig.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLineEdit;

namespace fw {

class ColorWell;
class EditorState;
class HUDPositionGrid;

// The sheet in which one binding's on-screen message is designed: its texts and their sizes, how long it
// stays, its corners, its place on the screen and its colours. Every control changes a working copy of the
// message, which reaches the binding only on Save; Preview shows the real overlay with it once. Window-modal
// over the editor, deleted once closed. Main thread.
class HUDEditorSheet final : public QDialog {
public:
    static constexpr int sheetWidth = 620;
    static constexpr int labelWidth = 78;

    // The message edited is the binding's, or an empty one when it has none or is gone.
    HUDEditorSheet(EditorState& state, HUDEditContext context, QWidget& window);

    const HUDConfig& working() const { return working_; }

private:
    using Text = std::optional<std::string> HUDConfig::*;
    using Number = std::optional<double> HUDConfig::*;

    QWidget* makeForm();
    QLineEdit* makeField(const char* name, const QString& placeholder, Text member);
    HUDStepper* makeStepper(const char* name, const hudEditing::Stepper& range, HUDStepper::Label label,
                            int valueWidth, Number number);
    QHBoxLayout* makeTextRow(const QString& label, QLineEdit* field, HUDStepper* size);
    QHBoxLayout* makeTimingRow();
    QHBoxLayout* makeColorRow();
    QWidget* makeButtonBar();
    void change(const std::function<void(HUDConfig&)>& edit);
    void preview();
    void save();
    void refresh();

    EditorState& state_;
    HUDEditContext context_;
    HUDConfig working_;
    std::vector<std::pair<QLineEdit*, Text>> fields_;
    std::vector<std::pair<HUDStepper*, Number>> steppers_;
    HUDPositionGrid* position_ = nullptr;
    ColorWell* background_ = nullptr;
    QCheckBox* automaticTextColor_ = nullptr;
    ColorWell* textColor_ = nullptr;
    QAbstractButton* preview_ = nullptr;
};

} // namespace fw
