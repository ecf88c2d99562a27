/*
 * Finds a separately built shared library on first demand, opens it and looks up its symbols with
 * the platform's dynamic loader. resolve takes the lock and, the first time only, calls load to
 * search the folder list in order; it then looks up the name. Any failure goes through fail, which
 * marks the module as failed for good and writes one log line, so later calls return null without
 * trying again.
 */
#include "log/LazyModule.h"

#include "log/EventLog.h"

#include <dlfcn.h>
#include <system_error>

namespace fw {

namespace {

std::string loaderError() {
    const char* why = ::dlerror();
    return why != nullptr ? why : "unknown error";
}

} // namespace

LazyModule::LazyModule(std::string file, std::string unavailable, Folders folders)
    : file_(std::move(file))
    , unavailable_(std::move(unavailable))
    , log_(nullptr)
    , folders_(std::move(folders)) {}

LazyModule::LazyModule(std::string file, std::string unavailable, EventLog& log, Folders folders)
    : file_(std::move(file))
    , unavailable_(std::move(unavailable))
    , log_(&log)
    , folders_(std::move(folders)) {}

LazyModule::Folders LazyModule::installedFolders() {
    std::error_code error;
    // read_symlink on /proc/self/exe gives the running executable's path; on error it yields an
    // empty path, which foldersOf turns into no folders.
    return foldersOf(std::filesystem::read_symlink("/proc/self/exe", error));
}

LazyModule::Folders LazyModule::foldersOf(const std::filesystem::path& executable) {
    // Without the executable's own place, none: a folder relative to wherever the program was started,
    // or the loader's own search, could hand it code that is not its own.
    if (!executable.is_absolute()) {
        return {};
    }
    const std::filesystem::path beside = executable.parent_path();
    return {beside, (beside / FW_MODULE_FOLDER).lexically_normal()};
}

void* LazyModule::resolve(const char* name) {
    const std::lock_guard guard(lock_);
    if (failed_) {
        return nullptr;
    }
    if (library_ == nullptr) {
        library_ = load();
        if (library_ == nullptr) {
            return nullptr;
        }
    }
    ::dlerror();
    void* found = ::dlsym(library_, name);
    if (found == nullptr) {
        fail(loaderError());
    }
    return found;
}

void* LazyModule::load() {
    for (const auto& folder : folders_) {
        const std::filesystem::path path = folder / file_;
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            continue;
        }
        // Every symbol bound now: a module that cannot run fails here, not at its first call.
        if (void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return library;
        }
        // An existing file that dlopen rejects ends the search; later folders are not tried.
        fail(loaderError());
        return nullptr;
    }
    std::string searched;
    for (const auto& folder : folders_) {
        // Joins the folders with commas: two folders a and b give "a, b" in the message.
        searched += (searched.empty() ? "" : ", ") + folder.string();
    }
    fail(searched.empty() ? "the program's own folder is unknown" : "not found in " + searched);
    return nullptr;
}

void LazyModule::fail(const std::string& why) {
    failed_ = true;
    (log_ != nullptr ? *log_ : EventLog::shared())
        .append("[modules] " + file_ + " cannot be loaded (" + why + "): " + unavailable_);
}

} // namespace fw
