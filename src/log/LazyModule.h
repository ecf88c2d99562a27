#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace fw {

class EventLog;

// A part of the program built as a library of its own and loaded only when first needed, so the large
// libraries it links (Qt Multimedia for the gesture clips, libarchive for profile files, AT-SPI and GIO)
// cost a start nothing. Any thread.
class LazyModule {
public:
    using Folders = std::vector<std::filesystem::path>;

    // file: the module's file name; unavailable: what the user loses without it, for the log. folders:
    // where to look, first match wins. Without a log, a failure goes to the process's shared log, which
    // is not made before then.
    LazyModule(std::string file, std::string unavailable, Folders folders = installedFolders());
    LazyModule(std::string file, std::string unavailable, EventLog& log,
               Folders folders = installedFolders());
    LazyModule(const LazyModule&) = delete;
    LazyModule& operator=(const LazyModule&) = delete;

    // The module's entry of that name and type, the module loaded on the first call; none when it cannot be
    // loaded or lacks the entry, which the activity log says once.
    template <typename Function> Function* entry(const char* name) {
        return reinterpret_cast<Function*>(resolve(name));
    }

    // Beside the executable (the build puts the modules there) and in the installed lib/fernwright folder.
    static Folders installedFolders();
    // The same for the executable at that path; none when the path is not absolute.
    static Folders foldersOf(const std::filesystem::path& executable);

private:
    void* resolve(const char* name);
    void* load();
    void fail(const std::string& why);

    const std::string file_;
    const std::string unavailable_;
    EventLog* const log_; // none: the shared one
    const Folders folders_;
    std::mutex lock_;
    // The loader's handle, never closed: objects the module made may outlive this. Guarded by lock_.
    void* library_ = nullptr;
    bool failed_ = false; // guarded by lock_
};

} // namespace fw
