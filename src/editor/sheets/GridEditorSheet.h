#pragma once

#include "editor/model/GridEditing.h"
#include "profiles/GridSpec.h"
#include "profiles/GridTemplateStore.h"

#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QMenu;
class QPushButton;

namespace fw {

class Dialogs;
class EditorState;
class GridCanvas;

// The sheet in which the profile's window grid is edited: counts, presets, saved templates and dragged
// dividers change a working copy, which reaches the editor state only on Save. Templates are written to the
// user's library at once. Window-modal over the editor, deleted once closed. Main thread.
class GridEditorSheet final : public QDialog {
public:
    GridEditorSheet(EditorState& state, std::optional<std::int64_t> highlightZone,
                    GridTemplateStore templates, Dialogs& dialogs, QWidget& window);

    const GridSpec& working() const { return working_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeToolbar();
    QWidget* makeButtonBar();
    QWidget* makeStepper(const QString& label, gridEditing::Axis axis);
    void setWorking(GridSpec grid);
    std::int64_t count(gridEditing::Axis axis) const;
    void step(gridEditing::Axis axis, int by);
    void rebuildStartMenu();
    void promptSaveTemplate();
    void save();
    void refresh();

    EditorState& state_;
    GridTemplateStore store_;
    Dialogs& dialogs_;
    GridSpec opening_;
    GridSpec working_;
    std::vector<GridTemplate> templates_;
    GridCanvas* canvas_ = nullptr;
    QLabel* rows_ = nullptr;
    QLabel* columns_ = nullptr;
    QLabel* zoneCount_ = nullptr;
    struct StepButton {
        QAbstractButton* button;
        gridEditing::Axis axis;
        int by;
    };
    std::vector<StepButton> stepButtons_;
    QMenu* startMenu_ = nullptr;
    QPushButton* revert_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace fw
