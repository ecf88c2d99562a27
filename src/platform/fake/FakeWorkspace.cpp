/*
 * Keeps an in-memory list of running applications plus the frontmost pid, the menu bar owner's
 * pid, the hidden pids and the opened URLs and files. Tests change these directly, and the
 * Workspace calls journal each call first and answer nothing, empty or false when the journal
 * fails it. Answers are copies of list entries looked up by pid through find. openURL and openFile
 * share open, which differ only in the call's journal text and the list the target goes to.
 */
#include "platform/fake/FakeWorkspace.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

void FakeWorkspace::add(RunningApplication application) {
    applications_.push_back(std::move(application));
}

void FakeWorkspace::remove(ProcessId pid) {
    // Every entry with this pid is dropped, and its hidden mark with it, so an application added
    // later with the same pid starts out shown.
    std::erase_if(applications_, [pid](const RunningApplication& app) { return app.pid == pid; });
    hidden_.erase(pid);
}

void FakeWorkspace::setFrontmost(std::optional<ProcessId> pid) {
    frontmost_ = pid;
}

void FakeWorkspace::setMenuBarOwner(std::optional<ProcessId> pid) {
    menuBarOwner_ = pid;
}

std::optional<RunningApplication> FakeWorkspace::frontmostApplication() const {
    if (journal_.record("workspace.frontmost")) {
        return std::nullopt;
    }
    return find(frontmost_);
}

std::optional<RunningApplication> FakeWorkspace::menuBarOwningApplication() const {
    if (journal_.record("workspace.menuBarOwner")) {
        return std::nullopt;
    }
    // Without a set owner the frontmost pid is used: owner unset and frontmost 42 gives the
    // application with pid 42.
    return find(menuBarOwner_ ? menuBarOwner_ : frontmost_);
}

std::vector<RunningApplication> FakeWorkspace::runningApplications() const {
    if (journal_.record("workspace.running")) {
        return {};
    }
    return applications_;
}

std::optional<RunningApplication> FakeWorkspace::applicationWithBundleId(const std::string& bundleId) const {
    if (journal_.record("workspace.application " + bundleId)) {
        return std::nullopt;
    }
    // The first application added with that bundle id wins when several share it.
    const auto found = std::ranges::find(applications_, bundleId, &RunningApplication::bundleId);
    return found != applications_.end() ? std::optional(*found) : std::nullopt;
}

bool FakeWorkspace::hide(ProcessId pid) {
    // The journal is written even for a pid not in the list; such a pid is refused and never
    // marked hidden.
    if (journal_.record(fmt::format("workspace.hide {}", pid)) || !find(pid)) {
        return false;
    }
    hidden_.insert(pid);
    return true;
}

bool FakeWorkspace::openURL(const std::string& url, OpenFailed failed) {
    return open("workspace.openURL ", url, failed, openedURLs_);
}

bool FakeWorkspace::openFile(const std::string& path, OpenFailed failed) {
    return open("workspace.openFile ", path, failed, openedFiles_);
}

bool FakeWorkspace::open(const std::string& call, const std::string& target, const OpenFailed& failed,
                         std::vector<std::string>& opened) {
    // failed is called at once, before false is returned, and only when the journal fails the
    // call; an empty callback is skipped.
    if (journal_.record(call + target)) {
        if (failed) {
            failed("the fake was told to fail");
        }
        return false;
    }
    opened.push_back(target);
    return true;
}

// An unset pid, or one whose application was removed since it was made frontmost, gives nothing.
std::optional<RunningApplication> FakeWorkspace::find(std::optional<ProcessId> pid) const {
    if (!pid) {
        return std::nullopt;
    }
    const auto found = std::ranges::find(applications_, *pid, &RunningApplication::pid);
    if (found == applications_.end()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace fw
