/*
 * Records each launch and its exit watch at the same index and hands out increasing pids from
 * 5000; end calls the watch at a given index.
 */
#include "platform/fake/FakeProcessLauncher.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace fw {

tl::expected<ProcessId, std::string> FakeProcessLauncher::launch(const std::string& path,
                                                                 const std::vector<std::string>& arguments,
                                                                 ExitWatch ended) {
    const std::string entry =
        arguments.empty() ? "launch " + path : fmt::format("launch {} {}", path, fmt::join(arguments, " "));
    if (journal_.record(entry)) {
        return tl::unexpected("cannot start " + path);
    }
    launches_.push_back({path, arguments});
    watches_.push_back(std::move(ended));
    return nextPid_++;
}

void FakeProcessLauncher::end(std::size_t launch, int status) {
    // Out-of-range indexes and launches without a watch are ignored. A failed launch adds no
    // entry, so indexes count successful launches only.
    if (launch < watches_.size() && watches_[launch]) {
        watches_[launch](status);
    }
}

} // namespace fw
