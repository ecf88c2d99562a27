/*
 * Manages the autostart entry file in folder_. entry builds its text, registerItem writes it
 * atomically after making the folder, unregisterItem removes it, and registered reads it back and
 * parses it. An entry counts only when its program resolves to the executable given at
 * construction.
 */
#include "platform/linux/LinuxLoginItem.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/HomeFolder.h"
#include "platform/linux/AutostartEntry.h"
#include "platform/linux/ProgramOnPath.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace fw {

namespace {

// Where the session finds the program an entry names: its path, or the first of that name on the PATH.
std::optional<std::filesystem::path> located(const std::string& program) {
    // Any slash makes it a path, taken as is; a relative one is later compared from the current
    // directory.
    if (program.find('/') != std::string::npos) {
        return program;
    }
    return programOnPath(program);
}

bool isThisProgram(const std::string& program, const std::filesystem::path& executable) {
    const auto found = located(program);
    std::error_code unknown;
    // Plain equality is checked first; equivalent also matches another spelling of the same file,
    // and its error overload turns a missing file into false instead of throwing.
    return found && (*found == executable || std::filesystem::equivalent(*found, executable, unknown));
}

} // namespace

LinuxLoginItem::LinuxLoginItem(std::filesystem::path autostartFolder, std::filesystem::path executable)
    : folder_(std::move(autostartFolder))
    , executable_(std::move(executable)) {}

std::optional<std::filesystem::path> LinuxLoginItem::defaultFolder() {
    // An unset, empty or relative XDG_CONFIG_HOME is ignored, and the home folder's .config is
    // used.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        return std::filesystem::path(config) / "autostart";
    }
    if (const auto home = homeFolder()) {
        return *home / ".config" / "autostart";
    }
    return std::nullopt;
}

tl::expected<std::string, std::string> LinuxLoginItem::entry(const std::filesystem::path& executable) {
    // An executable path that execArgument cannot quote passes its error through unchanged.
    return AutostartEntry::execArgument(executable.string()).map([](const std::string& exec) {
        return "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Fernwright\n"
               "Comment=Gestures, keys and clicks bound to actions\n"
               "Exec=" +
               exec +
               "\n"
               "Icon=fernwright\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n";
    });
}

bool LinuxLoginItem::registered() const {
    const auto text = readFile(file());
    // A missing or unreadable file means not registered.
    if (!text) {
        return false;
    }
    const AutostartEntry entry = AutostartEntry::read(*text);
    return !entry.hidden && entry.enabled && entry.program && isThisProgram(*entry.program, executable_);
}

tl::expected<void, std::string> LinuxLoginItem::registerItem() {
    const auto text = entry(executable_);
    if (!text) {
        return tl::unexpected(text.error());
    }
    std::error_code error;
    // An existing folder is no error.
    std::filesystem::create_directories(folder_, error);
    if (error) {
        return tl::unexpected(fileFailure("cannot make", folder_, error.value()));
    }
    // An entry already at this name is replaced whatever it held.
    return writeFileAtomically(file(), *text);
}

tl::expected<void, std::string> LinuxLoginItem::unregisterItem() {
    std::error_code error;
    // A file that is already gone gives no error, so unregistering twice succeeds.
    std::filesystem::remove(file(), error);
    if (error) {
        return tl::unexpected(fileFailure("cannot remove", file(), error.value()));
    }
    return {};
}

} // namespace fw
