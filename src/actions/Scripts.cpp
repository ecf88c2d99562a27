// The executors that run the user's code or open things: shell, shellFile, appleScript, appleScriptFile,
// openFile and openURL.

#include "actions/Actions.h"
#include "actions/URLSyntax.h"
#include "base/HomeFolder.h"
#include "profiles/ConfigPaths.h"

#include <filesystem>

namespace fw {

void Actions::launch(std::string path, std::vector<std::string> arguments) {
    runtime_.mainQueue.post([this, path = std::move(path), arguments = std::move(arguments)] {
        const auto started = platform_.processLauncher().launch(path, arguments);
        if (!started) {
            trace_.line("[launch] " + path + ": " + started.error());
        }
    });
}

std::string Actions::resolveConfigRelativePath(std::string_view path) {
    if (path.starts_with('/')) {
        return std::string(path);
    }
    if (path.starts_with('~')) {
        return expandingTilde(path);
    }
    return (ConfigPaths::defaultDir() / path).string();
}

void Actions::openFile(std::string path) {
    runtime_.mainQueue.post([this, path = std::move(path)] {
        // A relative path is taken from the program's current folder.
        const std::filesystem::path expanded = expandingTilde(path);
        std::error_code error;
        const auto absolute = std::filesystem::absolute(expanded, error);
        platform_.workspace().openFile(error ? expanded.string() : absolute.string());
    });
}

void Actions::openURL(std::string url) {
    runtime_.mainQueue.post([this, url = percentEncodingNonASCII(url)] {
        if (isValidURL(url)) {
            platform_.workspace().openURL(url);
        }
    });
}

} // namespace fw
