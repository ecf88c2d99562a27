/*
 * Presses a menu item of the application that owns the menu bar, given its path of titles. act
 * rejects an empty path and queues the rest for the main queue. actNow finds the owner's menu bar.
 * walk goes down one segment per level, matching it against the children's titles, first exactly
 * and then loosely through normalize. Each failure ends the walk with one log line naming the path
 * so far; an unmatched title also gets up to eight of the titles on offer.
 */
#include "actions/MenuBarActuator.h"

#include "base/UnicodeText.h"
#include "platform/AXNames.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>

namespace fw {

namespace {

constexpr std::string_view logPrefix = "Act on Menubar: ";
constexpr std::size_t hintedTitles = 8;

// Gives an empty view when the text is all spaces and tabs. The result views the caller's text, so
// that text must outlive it.
std::string_view trimmedSpacesAndTabs(std::string_view text) {
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return {};
    }
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// “File › Export…”
std::string quoted(const std::vector<std::string>& trail) {
    return fmt::format("“{}”", fmt::join(trail, " › "));
}

} // namespace

MenuBarActuator::MenuBarActuator(Platform& platform, EventLog& log, Executor& mainQueue)
    : platform_(platform)
    , log_(log)
    , mainQueue_(mainQueue) {}

void MenuBarActuator::act(std::vector<std::string> segments) {
    if (segments.empty()) {
        log_.append(std::string(logPrefix) + "empty menu path");
        return;
    }
    // The lambda captures this, so the actuator must outlive any work still queued.
    mainQueue_.post([this, segments = std::move(segments)] { actNow(segments); });
}

std::string MenuBarActuator::normalize(std::string_view title) {
    std::string text(title);
    // Newlines become spaces so that a title laid out over two lines matches a segment typed on
    // one.
    std::replace(text.begin(), text.end(), '\n', ' ');
    text = foldedCaseAndDiacritics(text);
    std::string_view rest = trimmedSpacesAndTabs(text);
    // Ellipses come off after the first trim and before the second. For example, "Export …"
    // becomes "export …", then "export ", then "export".
    while (rest.ends_with("…")) {
        rest.remove_suffix(std::string_view("…").size());
    }
    while (rest.ends_with("...")) {
        rest.remove_suffix(3);
    }
    // The copy is made here because rest views the local text, which ends with this call.
    return std::string(trimmedSpacesAndTabs(rest));
}

std::string MenuBarActuator::hint(const std::vector<std::string>& titles) {
    if (titles.empty()) {
        return {};
    }
    const bool more = titles.size() > hintedTitles;
    // With more than eight titles, only the first eight are listed and ", …" follows them.
    const auto shown = std::vector(titles.begin(), more ? titles.begin() + hintedTitles : titles.end());
    return fmt::format(" — available: {}{}", fmt::join(shown, ", "), more ? ", …" : "");
}

void MenuBarActuator::actNow(const std::vector<std::string>& segments) {
    const auto owner = platform_.workspace().menuBarOwningApplication();
    if (!owner) {
        log_.append(std::string(logPrefix) + "no frontmost app owns the menu bar");
        return;
    }
    Accessibility& ax = platform_.accessibility();
    const auto menuBar = ax.attribute(ax.applicationElement(owner->pid), ax::menuBar);
    // An element is walked. A failed read or a value of another type falls through to the two
    // messages below.
    if (menuBar && std::holds_alternative<AXElement>(*menuBar)) {
        walk(std::get<AXElement>(*menuBar), segments, 0, {}, owner->name.value_or("app"));
        return;
    }
    const std::string app = owner->name.value_or("the frontmost app");
    // Only cannotComplete is reported as a possible Accessibility permission problem; any other
    // error, or a value that isn't an element, is reported as having no native menu bar.
    if (!menuBar && menuBar.error() == AXError::cannotComplete) {
        log_.append(fmt::format("{}can't read {}'s menu bar (is Accessibility enabled for Fernwright?)",
                                logPrefix, app));
        return;
    }
    log_.append(fmt::format("{}{} has no native menu bar", logPrefix, app));
}

void MenuBarActuator::walk(const AXElement& element, const std::vector<std::string>& segments,
                           std::size_t index, std::vector<std::string> trail, const std::string& app) {
    const auto children = axChildren(element);
    if (children.empty()) {
        log_.append(fmt::format("{}{} has no items in {}", logPrefix, quoted(trail), app));
        return;
    }
    std::vector<std::string> titles;
    for (const auto& child : children) {
        // One title per child, empty when unreadable, so a match's index also indexes children.
        titles.push_back(title(child));
    }
    const std::string& segment = segments[index];
    const auto match = matchTitle(segment, titles);
    if (!match) {
        // Empty titles are dropped only from the hint, after matching has used every position.
        std::erase(titles, "");
        const std::string under = trail.empty() ? "" : " under " + quoted(trail);
        log_.append(
            fmt::format("{}no menu item “{}”{} in {}{}", logPrefix, segment, under, app, hint(titles)));
        return;
    }
    // The trail records the segment as written, not the item's own title.
    trail.push_back(segment);
    if (index + 1 == segments.size()) {
        // Only the last segment is pressed; the earlier ones are descended into.
        const AXError result = platform_.accessibility().performAction(children[*match], ax::press);
        if (result != AXError::success) {
            log_.append(fmt::format("{}couldn't press {} in {} (AX error {})", logPrefix, quoted(trail), app,
                                    code(result)));
        }
        return;
    }
    const auto submenus = axChildren(children[*match]);
    if (submenus.empty()) {
        log_.append(fmt::format("{}{} is not a submenu in {}", logPrefix, quoted(trail), app));
        return;
    }
    // The one child of a menu-bar item or a menu item is its menu.
    walk(submenus.front(), segments, index + 1, std::move(trail), app);
}

std::optional<std::size_t> MenuBarActuator::matchTitle(std::string_view segment,
                                                       const std::vector<std::string>& titles) {
    // The segment is compared as given and each title after trimming; among duplicates the first
    // wins.
    const auto exact =
        std::ranges::find_if(titles, [&](const auto& t) { return trimmedWhitespace(t) == segment; });
    if (exact != titles.end()) {
        return static_cast<std::size_t>(exact - titles.begin());
    }
    // The loose pass runs only when no title matches exactly, so an exact title beats an earlier
    // one that only matches loosely.
    const std::string wanted = normalize(segment);
    const auto forgiving =
        std::ranges::find_if(titles, [&](const auto& t) { return normalize(t) == wanted; });
    if (forgiving != titles.end()) {
        return static_cast<std::size_t>(forgiving - titles.begin());
    }
    return std::nullopt;
}

std::vector<AXElement> MenuBarActuator::axChildren(const AXElement& element) {
    const auto children = platform_.accessibility().attribute(element, ax::children);
    // A failed read and a value of another type both give no children, which callers report as an
    // empty menu.
    if (!children || !std::holds_alternative<std::vector<AXElement>>(*children)) {
        return {};
    }
    return std::get<std::vector<AXElement>>(*children);
}

std::string MenuBarActuator::title(const AXElement& element) {
    const auto text = platform_.accessibility().attribute(element, ax::title);
    if (!text || !std::holds_alternative<std::string>(*text)) {
        return {};
    }
    return std::get<std::string>(*text);
}

} // namespace fw
