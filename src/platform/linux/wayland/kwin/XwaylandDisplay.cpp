#include "platform/linux/wayland/kwin/XwaylandDisplay.h"

#include "base/FileIo.h"

#include <charconv>
#include <regex>
#include <sstream>

namespace fw {

namespace {

struct ProcessStat {
    std::string name;
    ProcessId parent = 0;
};

// "pid (name) state ppid ...": the name may hold spaces and parentheses, so it ends at the last ')'.
std::optional<ProcessStat> statOf(const std::filesystem::path& folder) {
    const auto text = readFile(folder / "stat");
    const auto open = text ? text->find('(') : std::string::npos;
    const auto close = text ? text->rfind(')') : std::string::npos;
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return std::nullopt;
    }
    std::istringstream rest(text->substr(close + 1));
    std::string state;
    ProcessStat stat{text->substr(open + 1, close - open - 1)};
    if (!(rest >> state >> stat.parent)) {
        return std::nullopt;
    }
    return stat;
}

// The first argument after the program that names an X display.
std::optional<std::string> displayArgument(const std::filesystem::path& folder) {
    const auto cmdline = readFile(folder / "cmdline");
    if (!cmdline) {
        return std::nullopt;
    }
    static const std::regex display(":[0-9]+");
    std::istringstream arguments(*cmdline);
    std::string argument;
    std::getline(arguments, argument, '\0');
    while (std::getline(arguments, argument, '\0')) {
        if (std::regex_match(argument, display)) {
            return argument;
        }
    }
    return std::nullopt;
}

bool isProcessFolder(const std::filesystem::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    ProcessId pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    return error == std::errc() && end == name.data() + name.size() && pid > 0;
}

} // namespace

std::optional<std::string> xwaylandDisplayOf(ProcessId compositor, const std::filesystem::path& processes) {
    if (compositor <= 0) {
        return std::nullopt;
    }
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(processes, failure)) {
        if (!isProcessFolder(entry)) {
            continue;
        }
        const auto stat = statOf(entry.path());
        if (stat && stat->parent == compositor && stat->name == "Xwayland") {
            if (auto display = displayArgument(entry.path())) {
                return display;
            }
        }
    }
    return std::nullopt;
}

} // namespace fw
