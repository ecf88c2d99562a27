#pragma once

#include "platform/ProcessLauncher.h"
#include "platform/fake/FakeJournal.h"

#include <string>
#include <vector>

namespace fw {

// Keeps the programs it was asked to start; nothing runs. Each start is journalled as
// "launch <path> <arguments…>"; a failing one answers "cannot start <path>".
class FakeProcessLauncher : public ProcessLauncher {
public:
    struct Launch {
        std::string path;
        std::vector<std::string> arguments;
        bool operator==(const Launch&) const = default;
    };

    explicit FakeProcessLauncher(FakeJournal& journal)
        : journal_(journal) {}

    const std::vector<Launch>& launches() const { return launches_; }
    tl::expected<ProcessId, std::string>
    launch(const std::string& path, const std::vector<std::string>& arguments, ExitWatch ended = {}) override;
    // Ends the started child of that place in launches() with the status, as waitpid would report it.
    void end(std::size_t launch, int status);

private:
    FakeJournal& journal_;
    std::vector<Launch> launches_;
    std::vector<ExitWatch> watches_; // one per launch
    ProcessId nextPid_ = 5000;
};

} // namespace fw
