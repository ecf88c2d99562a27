#pragma once

#include "log/EventLog.h"
#include "base/Executor.h"
#include "platform/Platform.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Presses an item in the menu bar of the application that owns the menu bar (not necessarily the frontmost
// one), named by its menu titles from the menu bar down. Titles match exactly first, then forgivingly
// (normalize). Every failure is one line in the activity log, beginning "Act on Menubar: ".
class MenuBarActuator {
public:
    MenuBarActuator(Platform& platform, EventLog& log, Executor& mainQueue);

    // Any thread; the walk runs on the main queue, one call after another.
    void act(std::vector<std::string> segments);

    // A title with line feeds as spaces, case and accents folded, and trailing ellipses ("…" or "...") and
    // spaces or tabs around it dropped: "Export…", "Export...", "export" and " EXPORT " are alike.
    static std::string normalize(std::string_view title);
    // " — available: " and the first eight titles; empty without titles.
    static std::string hint(const std::vector<std::string>& titles);
    // The first title that equals the segment once trimmed of white space and line breaks, else the first
    // that normalizes alike; its index.
    static std::optional<std::size_t> matchTitle(std::string_view segment,
                                                 const std::vector<std::string>& titles);

private:
    // Main thread, all of them.
    void actNow(const std::vector<std::string>& segments);
    void walk(const AXElement& element, const std::vector<std::string>& segments, std::size_t index,
              std::vector<std::string> trail, const std::string& app);
    // Any error, or a value that is no list of elements, counts as no children.
    std::vector<AXElement> axChildren(const AXElement& element);
    // "" when the title cannot be read or is no text.
    std::string title(const AXElement& element);

    Platform& platform_;
    EventLog& log_;
    Executor& mainQueue_;
};

} // namespace fw
