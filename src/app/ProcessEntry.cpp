#include "app/ProcessEntry.h"

#include <algorithm>
#include <ostream>

namespace fw {

namespace {

constexpr int usageStatus = 2;
constexpr const char* iconsetUsage = "usage: Fernwright --export-iconset|--export-doc-iconset <dir>\n";
constexpr const char* recordUsage = "usage: Fernwright record <output.json>\n";

int usage(std::ostream& err, const char* text) {
    err << text << std::flush;
    return usageStatus;
}

} // namespace

std::vector<std::string> commandLineArguments(int argc, const char* const* argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

bool hasDebugSwitch(const std::vector<std::string>& arguments) {
    return std::ranges::find(arguments, "--debug") != arguments.end();
}

int dispatch(const std::vector<std::string>& arguments, const EntryModes& modes, std::ostream& err) {
    const std::string mode = arguments.empty() ? "" : arguments.front();
    const bool hasOperand = arguments.size() > 1;
    if (mode == "--key-echo") {
        return modes.keyEcho(hasOperand ? arguments[1] : defaultKeyEchoLog);
    }
    if (mode == "--export-iconset" || mode == "--export-doc-iconset") {
        const bool written = hasOperand && modes.exportIconset(arguments[1], mode == "--export-doc-iconset");
        return written ? 0 : usage(err, iconsetUsage);
    }
    if (mode == "record") {
        return hasOperand ? modes.record(arguments[1]) : usage(err, recordUsage);
    }
    return modes.launchApplication();
}

} // namespace fw
