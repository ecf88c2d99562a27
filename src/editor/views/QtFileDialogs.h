#pragma once

#include "editor/views/FileDialogs.h"

#include <QRect>
#include <QString>

namespace fw {

// The desktop's file panels, modal over the active window, listing names with their sizes and dates.
// Main thread.
class QtFileDialogs final : public FileDialogs {
public:
    // Wide enough for a name, its size, kind and date side by side, and no larger than the screen leaves.
    static constexpr QSize panelSize{880, 540};

    std::optional<std::filesystem::path> chooseToOpen(const FilePanel& panel) override;
    std::optional<std::filesystem::path> chooseToSave(const FilePanel& panel) override;

    // The panels' name filter: "Files (*.a *.b)", or none for any file.
    static QString nameFilter(const FilePanel& panel);
    // The size a panel opens at on a screen with this free area, its frame included.
    static QSize sizeOn(const QRect& area);
};

} // namespace fw
