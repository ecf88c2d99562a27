#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fw {

class Dialogs;
class EngineControl;
class EventLog;
class ProfileEditorLink;
class ProfileStore;

// Files handed to the running program, from its command line, a second start or the desktop: every item is
// logged, and each profile exchange file among them is offered for import, one question after another. An
// added or already present profile is then shown in the editor's profile manager. Main thread.
class OpenedProfileFiles {
public:
    struct Services {
        EventLog& log;
        Dialogs& dialogs;
        ProfileStore& store;
        EngineControl& engine;
        ProfileEditorLink& editor;
    };

    explicit OpenedProfileFiles(Services services)
        : services_(services) {}

    // The items as URLs ("file:///home/me/Work.fwprofile").
    void open(const std::vector<std::string>& urls);
    // Asks, imports and reveals.
    void confirmAndImportProfile(const std::filesystem::path& file);

private:
    void reveal(const std::string& profileID);

    Services services_;
};

} // namespace fw
