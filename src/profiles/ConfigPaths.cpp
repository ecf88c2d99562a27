/*
 * Answers where configuration lives. The folder itself is the profile store's base folder, and the
 * active profile folder falls back from an explicit setting, to the store's default editing
 * profile, to that base folder. One instance is published process-wide through SharedInstance.
 */
#include "profiles/ConfigPaths.h"

#include "base/HomeFolder.h"
#include "platform/Workspace.h"
#include "profiles/ProfileStore.h"
#include "profiles/SharedInstance.h"

#include <system_error>

namespace fw {

std::filesystem::path ConfigPaths::defaultDir() {
    // Never a relative path: without a home folder it would name a folder below whatever the working
    // directory happens to be.
    return homeFolder().value_or("/") / ".config" / "fernwright";
}

ConfigPaths::ConfigPaths(ProfileStore& store, Workspace& workspace)
    : store_(store)
    , workspace_(workspace) {}

ConfigPaths& ConfigPaths::shared() {
    return SharedInstance<ConfigPaths>::get();
}

void ConfigPaths::setShared(ConfigPaths& paths) {
    SharedInstance<ConfigPaths>::set(paths);
}

const std::filesystem::path& ConfigPaths::dir() const {
    return store_.baseDir();
}

void ConfigPaths::ensureDir() const {
    std::error_code ignored;
    // The error_code overload keeps a failure from throwing, so a folder that cannot be made
    // simply stays absent.
    std::filesystem::create_directories(dir(), ignored);
}

void ConfigPaths::revealDir(std::function<void(const std::string& reason)> failed) const {
    // Creating the folder first gives the file manager a folder to open even before anything has
    // been saved.
    ensureDir();
    workspace_.openFile(dir().string(), std::move(failed));
}

std::filesystem::path ConfigPaths::activeProfileDir() const {
    if (activeProfileDir_) {
        return *activeProfileDir_;
    }
    if (const auto id = store_.defaultEditingProfileID()) {
        return store_.profileDir(*id);
    }
    // With no override and no default editing profile, relative paths resolve against the base
    // folder itself.
    return dir();
}

} // namespace fw
