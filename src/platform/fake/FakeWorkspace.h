#pragma once

#include "platform/Workspace.h"
#include "platform/fake/FakeJournal.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fw {

// Running applications and what was opened. Calls are journalled as "workspace.frontmost",
// "workspace.menuBarOwner", "workspace.running", "workspace.hide <pid>", "workspace.openURL <url>" and
// "workspace.openFile <path>"; a failing one answers nothing or false.
class FakeWorkspace : public Workspace {
public:
    explicit FakeWorkspace(FakeJournal& journal)
        : journal_(journal) {}

    void add(RunningApplication application);
    void remove(ProcessId pid);
    void setFrontmost(std::optional<ProcessId> pid);
    // The menu bar follows the frontmost application unless an owner is set.
    void setMenuBarOwner(std::optional<ProcessId> pid);
    bool isHidden(ProcessId pid) const { return hidden_.contains(pid); }
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    const std::vector<std::string>& openedFiles() const { return openedFiles_; }

    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> menuBarOwningApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    // Answers from the same list at once: the in-memory desktop has no announcements to wait for.
    std::optional<RunningApplication> applicationWithBundleId(const std::string& bundleId) const override;
    bool hide(ProcessId pid) override;
    // A failed call tells failed at once.
    bool openURL(const std::string& url, OpenFailed failed = {}) override;
    bool openFile(const std::string& path, OpenFailed failed = {}) override;

private:
    std::optional<RunningApplication> find(std::optional<ProcessId> pid) const;
    // Journals call with target, then keeps target in opened unless the journal fails the call.
    bool open(const std::string& call, const std::string& target, const OpenFailed& failed,
              std::vector<std::string>& opened);

    FakeJournal& journal_;
    std::vector<RunningApplication> applications_;
    std::optional<ProcessId> frontmost_;
    std::optional<ProcessId> menuBarOwner_;
    std::set<ProcessId> hidden_;
    std::vector<std::string> openedURLs_;
    std::vector<std::string> openedFiles_;
};

} // namespace fw
