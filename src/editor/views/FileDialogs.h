#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// What a file panel offers.
struct FilePanel {
    std::string title;
    std::filesystem::path folder; // where it starts; empty: the person's home folder
    std::string proposedName;     // a save panel's file name
    std::vector<std::string>
        suffixes;            // the only file name endings shown and accepted, without the dot; empty: any
    bool foldersToo = false; // an open panel also lets a folder be chosen
    bool operator==(const FilePanel&) const = default;
};

// Where the editor asks for a file to open or a place to save; tests answer in advance. Both ask for one
// absolute path and return when it is chosen; none when the user cancelled. Main thread.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::filesystem::path> chooseToOpen(const FilePanel& panel) = 0;
    virtual std::optional<std::filesystem::path> chooseToSave(const FilePanel& panel) = 0;
};

} // namespace fw
