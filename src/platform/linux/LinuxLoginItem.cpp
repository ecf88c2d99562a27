#include "platform/linux/LinuxLoginItem.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "base/HomeFolder.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace fw {

namespace {

// The characters that make an Exec argument need quoting, and those that need a backslash inside quotes.
constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#()`";
constexpr std::string_view escapedInQuotes = "\"`$\\";

// The executable as one Exec argument: quoted when it holds a reserved character, with the quoting's
// backslashes doubled again by the escaping of the key's string value, and "%" written as "%%".
tl::expected<std::string, std::string> execArgument(const std::string& path) {
    std::string quoted;
    bool needsQuotes = false;
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return tl::unexpected("the program's path " + path + " holds a control character");
        }
        needsQuotes = needsQuotes || reserved.find(c) != std::string_view::npos;
        if (escapedInQuotes.find(c) != std::string_view::npos) {
            quoted += '\\';
        }
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    if (!needsQuotes) {
        return quoted; // nothing was escaped but "%"
    }
    std::string value = "\"";
    for (const char c : quoted) {
        value += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return value + "\"";
}

bool hiddenEntry(std::string_view text) {
    return text.find("\nHidden=true") != std::string_view::npos;
}

} // namespace

LinuxLoginItem::LinuxLoginItem(std::filesystem::path autostartFolder, std::filesystem::path executable)
    : folder_(std::move(autostartFolder))
    , executable_(std::move(executable)) {}

std::optional<std::filesystem::path> LinuxLoginItem::defaultFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        return std::filesystem::path(config) / "autostart";
    }
    if (const auto home = homeFolder()) {
        return *home / ".config" / "autostart";
    }
    return std::nullopt;
}

tl::expected<std::string, std::string> LinuxLoginItem::entry(const std::filesystem::path& executable) {
    return execArgument(executable.string()).map([](const std::string& exec) {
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
    return text && !hiddenEntry(*text);
}

tl::expected<void, std::string> LinuxLoginItem::registerItem() {
    const auto text = entry(executable_);
    if (!text) {
        return tl::unexpected(text.error());
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        return tl::unexpected(fileFailure("cannot make", folder_, error.value()));
    }
    return writeFileAtomically(file(), *text);
}

tl::expected<void, std::string> LinuxLoginItem::unregisterItem() {
    std::error_code error;
    std::filesystem::remove(file(), error);
    if (error) {
        return tl::unexpected(fileFailure("cannot remove", file(), error.value()));
    }
    return {};
}

} // namespace fw
