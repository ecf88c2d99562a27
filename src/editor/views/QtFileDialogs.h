#pragma once

#include "editor/views/FileDialogs.h"

#include <QString>

namespace fw {

// The desktop's file panels, modal over the active window. Main thread.
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<std::filesystem::path> chooseToOpen(const FilePanel& panel) override;
    std::optional<std::filesystem::path> chooseToSave(const FilePanel& panel) override;

    // The panels' name filter: "Files (*.a *.b)", or none for any file.
    static QString nameFilter(const FilePanel& panel);
};

} // namespace fw
