#include "ui/ProfileImportQuestion.h"

#include "base/Overloaded.h"

namespace fw {

namespace {

// A line break or another control character could hide part of a command from the list, or make one
// entry pass for two: each shows as a visible mark instead.
std::string visibleLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            line += "⏎";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            line += "�";
        } else {
            line += c;
        }
    }
    return line;
}

std::string withArguments(const std::string& file, const std::optional<std::string>& args) {
    return args && !args->empty() ? file + " " + *args : file;
}

} // namespace

ModalQuestion ProfileImportQuestion::question(const std::filesystem::path& file,
                                              const std::vector<ActionSpec>& actions) {
    ModalQuestion question{
        .title = "Add profile “" + file.stem().string() + "”?",
        .message = "It will be added to your profiles, enabled, at the bottom of the priority list. Profiles "
                   "you already have are detected and never added twice.",
        .buttons = {addButton, "Cancel"},
    };
    if (!actions.empty()) {
        question.message += "\n\nIts bindings can run or open these:";
        for (const ActionSpec& action : actions) {
            question.details.push_back(describe(action));
        }
    }
    return question;
}

std::string ProfileImportQuestion::describe(const ActionSpec& action) {
    const std::string line = std::visit(
        Overloaded{
            [](const ShellAction& a) { return "Runs command: " + a.command; },
            [](const ShellFileAction& a) { return "Runs script: " + withArguments(a.file, a.args); },
            [](const AppleScriptAction& a) { return "Runs AppleScript: " + a.source; },
            [](const AppleScriptFileAction& a) {
                return "Runs AppleScript file: " + withArguments(a.file, a.args);
            },
            [](const OpenFileAction& a) { return "Opens file: " + a.path; },
            [](const OpenURLAction& a) { return "Opens URL: " + a.url; },
            [](const auto&) { return std::string("Acts on the desktop"); },
        },
        action.kind);
    return visibleLine(line);
}

ModalQuestion ProfileImportQuestion::duplicateNotice(const std::string& name) {
    return {
        .title = "Already added",
        .message = "This profile's content is identical to “" + name +
                   "”, which you already have. Nothing was imported.",
        .buttons = {"OK"},
    };
}

ModalQuestion ProfileImportQuestion::failureNotice(const std::string& reason) {
    return {.title = "Import failed", .message = reason, .buttons = {"OK"}};
}

std::optional<ProfileInterchange::ImportResult>
ProfileImportQuestion::run(const std::filesystem::path& file, ProfileStore& store, Dialogs& dialogs) {
    bool declined = false;
    auto result =
        ProfileInterchange::importProfile(file, store, [&](const ProfileInterchange::ImportResult& pending) {
            declined = dialogs.ask(question(file, pending.actionsToReview)).index != 0;
            return !declined;
        });
    if (declined) {
        return std::nullopt;
    }
    if (const auto* duplicate = std::get_if<ProfileInterchange::ImportResult::Duplicate>(&result.outcome)) {
        dialogs.ask(duplicateNotice(duplicate->name));
    } else if (const auto* invalid =
                   std::get_if<ProfileInterchange::ImportResult::Invalid>(&result.outcome)) {
        dialogs.ask(failureNotice(invalid->reason));
    }
    return result;
}

} // namespace fw
