#pragma once

#include <QScrollArea>
#include <functional>
#include <optional>
#include <vector>

namespace fw {

class EditorSignals;
class EditorState;
class MenuPresenter;

// The editor's global tuning tab: palm rejection, gesture timings, repeat-while-held and the zone detection,
// written into the editor state at once (so the editor becomes dirty) and saved with "Save & Reload". An
// empty number field means the engine's default, which it shows as its prompt. It stays editable in the
// combined view. Main thread.
class SettingsPane final : public QScrollArea {
public:
    // Where a typed number is kept before it reaches the engine, which reads the tuning as 32-bit floats:
    // fractions of a surface within 0…1, everything else within a float's finite range.
    enum class Range { fraction, any };
    static double clampSetting(double value, Range range);

    SettingsPane(EditorSignals& changes, MenuPresenter& menus, QWidget* parent = nullptr);

    // The control of the first setting shown; none while none shows.
    QWidget* firstControl() const;

private:
    void refresh();

    EditorState& state_;
    std::vector<std::function<void()>> refreshers_;
    std::vector<QWidget*> advancedRows_;
};

} // namespace fw
