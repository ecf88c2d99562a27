#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace fw {

class ProfileStore;
class Workspace;

// The configuration folder (the profile store's base folder) and the folder against which relative
// sequence and script paths of the profile being edited resolve. Main thread only.
class ConfigPaths {
public:
    // ~/.config/fernwright for the current user (the home folder as homeFolder() finds it, "/" when there is
    // none); computed on every call.
    static std::filesystem::path defaultDir();

    ConfigPaths(ProfileStore& store, Workspace& workspace);

    // The process's paths, installed once by the composition root before anything uses them.
    static ConfigPaths& shared();
    static void setShared(ConfigPaths& paths);

    const std::filesystem::path& dir() const;

    // Creates the folder with its missing parents. Never fails: whether it exists shows where it is used.
    void ensureDir() const;
    // Shows the folder in the file manager; failed, when given, hears why none showed it (on any thread).
    void revealDir(std::function<void(const std::string& reason)> failed = {}) const;

    // The folder last set, else that of the store's default editing profile, else the configuration folder.
    std::filesystem::path activeProfileDir() const;
    // The editor sets it on every load of a profile and when it renames the edited profile; it holds until
    // the next set, whatever later happens to that profile.
    void setActiveProfileDir(std::filesystem::path dir) { activeProfileDir_ = std::move(dir); }

private:
    ProfileStore& store_;
    Workspace& workspace_;
    std::optional<std::filesystem::path> activeProfileDir_;
};

} // namespace fw
