#include "platform/fake/FakeProcessLauncher.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace fw {

tl::expected<ProcessId, std::string> FakeProcessLauncher::launch(const std::string& path,
                                                                 const std::vector<std::string>& arguments) {
    const std::string entry =
        arguments.empty() ? "launch " + path : fmt::format("launch {} {}", path, fmt::join(arguments, " "));
    if (journal_.record(entry)) {
        return tl::unexpected("cannot start " + path);
    }
    launches_.push_back({path, arguments});
    return nextPid_++;
}

} // namespace fw
