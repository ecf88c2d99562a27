/*
 * Gives each compiled source an id in a mutex-guarded map, and answers each run with the error set
 * for that source text.
 */
#include "platform/fake/FakeAppleScriptRunner.h"

namespace fw {

void FakeAppleScriptRunner::setError(const std::string& source, AppleScriptError error) {
    std::lock_guard guard(lock_);
    errors_[source] = std::move(error);
}

std::optional<CompiledScript> FakeAppleScriptRunner::compile(const std::string& source) {
    if (journal_.record("applescript.compile " + source)) {
        return std::nullopt;
    }
    std::lock_guard guard(lock_);
    // Entries are never removed, so ids run 1, 2, …, and compiling the same source twice gives two
    // ids.
    const CompiledScript script{sources_.size() + 1};
    sources_[script.id] = source;
    return script;
}

std::optional<AppleScriptError> FakeAppleScriptRunner::execute(const CompiledScript& script) {
    std::string source;
    {
        std::lock_guard guard(lock_);
        source = sources_.at(script.id);
    }
    // The lock is released around the journal call. A run ignores the journal's answer, so only
    // setError decides its result.
    journal_.record("applescript.run " + source);
    std::lock_guard guard(lock_);
    const auto error = errors_.find(source);
    if (error == errors_.end()) {
        return std::nullopt;
    }
    return error->second;
}

} // namespace fw
