#pragma once

#include "profiles/ProfileInterchange.h"
#include "ui/Dialogs.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fw {

class ProfileStore;

// The conversation around reading an exchange file into the library: the question before a new profile is
// added, which lists every command, script, file and URL the profile would run or open so that nothing
// downloaded starts working unseen, and the notices for a profile already there and for a file that cannot
// be read. Main thread.
class ProfileImportQuestion {
public:
    static constexpr const char* addButton = "Add Profile";

    // The question for a file whose profile is new to the library.
    static ModalQuestion question(const std::filesystem::path& file, const std::vector<ActionSpec>& actions);
    // What an action runs or opens, on one line ("Runs command: make deploy").
    static std::string describe(const ActionSpec& action);
    static ModalQuestion duplicateNotice(const std::string& name);
    // Names the file as the person chose it, then why it could not be imported and what is wrong with it:
    // several files opened at once fail one notice each, and each must say which.
    static ModalQuestion failureNotice(const std::filesystem::path& file,
                                       const ProfileInterchange::ImportResult::Invalid& invalid);

    // Asks and imports: nothing is added unless the user chooses "Add Profile". A duplicate or a failure
    // has been shown to the user when this returns; nothing answers a declined question. showExisting is
    // handed the id of the profile a duplicate matches before its notice shows, so that the notice
    // speaks of a profile already in view. The question and the notices stand over `about`, the window the
    // import was started from, when there is one.
    static std::optional<ProfileInterchange::ImportResult>
    run(const std::filesystem::path& file, ProfileStore& store, Dialogs& dialogs,
        const std::function<void(const std::string& existingID)>& showExisting = {},
        const QWidget* about = nullptr);
};

} // namespace fw
