#pragma once

#include "platform/AppleScriptRunner.h"
#include "platform/fake/FakeJournal.h"

#include <map>
#include <mutex>
#include <string>

namespace fw {

// Compiles anything and runs it without effect. Calls are journalled as "applescript.compile <source>" and
// "applescript.run <source>"; a failing compile makes no script, and a run answers the error set for its
// source, if any.
class FakeAppleScriptRunner : public AppleScriptRunner {
public:
    explicit FakeAppleScriptRunner(FakeJournal& journal)
        : journal_(journal) {}

    void setError(const std::string& source, AppleScriptError error);

    std::optional<CompiledScript> compile(const std::string& source) override;
    std::optional<AppleScriptError> execute(const CompiledScript& script) override;

private:
    FakeJournal& journal_;
    std::mutex lock_; // guards everything below: scripts may be compiled on any thread
    std::map<std::uint64_t, std::string> sources_;
    std::map<std::string, AppleScriptError> errors_;
};

} // namespace fw
