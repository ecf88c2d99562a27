/*
 * Decides whether a window belongs to the application that a desktop entry or program file starts.
 * It first matches the window's class, lower-cased, against the entry's file stem and
 * StartupWMClass. Failing that, it checks the window's process through /proc: its resolved
 * executable must equal the canonical program, and its leading arguments must equal the entry's.
 */
#include "platform/linux/LaunchedApplication.h"

#include "base/FileIo.h"
#include "platform/linux/DesktopEntry.h"
#include "platform/linux/ProgramOnPath.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fw {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // Each char goes through unsigned char, because std::tolower is undefined for negative values
    // other than EOF.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::optional<std::filesystem::path> canonicalProgram(const std::string& program) {
    // A bare name is looked up on PATH; a name with a slash is used as it stands.
    const auto found = program.find('/') == std::string::npos ? programOnPath(program)
                                                              : std::optional<std::filesystem::path>(program);
    std::error_code unknown;
    // canonical resolves symlinks, so the path can be compared with /proc/<pid>/exe, which names
    // the resolved file. A missing file sets the error and gives nullopt.
    auto canonical = found ? std::filesystem::canonical(*found, unknown) : std::filesystem::path();
    return found && !unknown ? std::optional(std::move(canonical)) : std::nullopt;
}

std::vector<std::string> commandLineOf(ProcessId pid) {
    // cmdline holds the arguments separated by NUL bytes. If the process is gone, the stream fails
    // and the result is empty.
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(in, argument, '\0');) {
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

} // namespace

std::optional<LaunchedApplication> LaunchedApplication::ofDesktopEntry(const std::filesystem::path& entry) {
    const auto text = readFile(entry);
    if (!text) {
        return std::nullopt;
    }
    const auto desktopEntry = DesktopEntry::read(*text);
    if (desktopEntry.value("Type") != "Application") {
        return std::nullopt;
    }
    LaunchedApplication application;
    // The entry's id is its file name without ".desktop": "org.gnome.Nautilus.desktop" gives
    // "org.gnome.nautilus".
    application.classes_.push_back(lowerCase(entry.stem().string()));
    if (const auto wmClass = desktopEntry.value("StartupWMClass")) {
        application.classes_.push_back(lowerCase(*wmClass));
    }
    if (const auto command = desktopEntry.command(); !command.empty()) {
        // The command's first word is the program; the remaining words are the arguments that
        // runsIn expects.
        application.program_ = canonicalProgram(command.front());
        application.arguments_.assign(std::next(command.begin()), command.end());
    }
    return application;
}

LaunchedApplication LaunchedApplication::ofProgram(const std::filesystem::path& program) {
    LaunchedApplication application;
    application.program_ = canonicalProgram(program.string());
    return application;
}

bool LaunchedApplication::owns(std::string_view applicationClass, ProcessId pid) const {
    // An empty class never matches by class, so only the process check can claim such a window.
    return (!applicationClass.empty() && std::ranges::count(classes_, lowerCase(applicationClass)) > 0) ||
           runsIn(pid);
}

bool LaunchedApplication::runsIn(ProcessId pid) const {
    // A pid of 0 or less, or a program that could not be resolved, can never match.
    if (!program_ || pid <= 0) {
        return false;
    }
    std::error_code gone;
    const auto executable = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", gone);
    // A process that has ended, or that cannot be read, sets gone, and the process is counted as
    // not running the program.
    if (gone || executable != *program_) {
        return false;
    }
    // With arguments_ {"-P","work"} and a command line
    // {"/usr/lib/firefox/firefox","-P","work","a.html"}, the size 4 exceeds 2, and the words from
    // index 1 equal the entry's arguments, so the process matches. The strict comparison
    // guarantees that the command line has room for all of arguments_ after the program.
    const auto commandLine = commandLineOf(pid);
    // Files opened with it follow the entry's own arguments.
    return commandLine.size() > arguments_.size() &&
           std::equal(arguments_.begin(), arguments_.end(), std::next(commandLine.begin()));
}

} // namespace fw
