/*
 * Gives every action kind its short English display name, and routes ActionSpec's JSON reading and
 * writing through TaggedRecord. displayName visits the variant and calls the name overload for the
 * kind it holds. Most overloads build the text from the action's fields, with coordinate,
 * screenSuffix and shortenedText keeping numbers, screens and scripts short. The kinds that carry
 * no data share one template that returns their tag's name.
 */
#include "profiles/ActionSpec.h"

#include "base/UnicodeText.h"
#include "profiles/MenuPath.h"
#include "profiles/ModifierSymbols.h"
#include "profiles/TaggedRecord.h"

#include <cmath>
#include <fmt/format.h>

namespace fw {
namespace {

// Long inline scripts are cut so that a log line or the on-screen message stays readable.
constexpr std::size_t inlineScriptLimit = 40;

// Truncated toward zero; a value with no integer form still gets a name rather than a failure.
std::string coordinate(double value) {
    // NaN and infinities have no integer form, so they skip the fixed format and print in fmt's
    // plain form.
    if (!std::isfinite(value)) {
        return fmt::format("{}", value);
    }
    // For example, -2.7 truncates to -2 and prints "-2", while -0.4 truncates to -0 and would
    // print "-0" without the added 0.0.
    return fmt::format("{:.0f}", std::trunc(value) + 0.0); // + 0.0 turns -0 into 0
}

std::string screenSuffix(const ScreenTarget& target) {
    // A Specific target shows its screen's label and PointerScreen has its own phrase. Every other
    // kind falls to the window's-screen wording.
    if (const auto* specific = std::get_if<ScreenTarget::Specific>(&target.kind)) {
        return " on " + specific->screen.label();
    }
    if (std::holds_alternative<ScreenTarget::PointerScreen>(target.kind)) {
        return " on the screen under the pointer";
    }
    return " on the window's screen";
}

std::string str(std::string_view text) {
    return std::string(text);
}

std::string name(const MaximizeWindowAction&) {
    return "maximize window";
}
std::string name(const UnmaximizeWindowAction&) {
    return "unmaximize window";
}
std::string name(const CenterWindowAction& a) {
    // An absent onMainScreen reads as false, so it gets the same name as an explicit false.
    return a.onMainScreen.value_or(false) ? "center window (main screen)" : "center window";
}
std::string name(const MoveCursorAction& a) {
    // With no screen the point shows without a suffix. For example, x 100.9 and y -0.2 give "move
    // cursor to (100, 0)".
    return "move cursor to (" + coordinate(a.x) + ", " + coordinate(a.y) + ")" +
           (a.screen ? screenSuffix(*a.screen) : "");
}
std::string name(const MimicSwipeAction& a) {
    return "live mimic swipe (" + str(toString(a.axis)) + ")";
}
std::string name(const AppSwitcherAction& a) {
    return a.whenOpen ? "app switcher (whenOpen: " + str(toString(*a.whenOpen)) + ")" : "app switcher";
}
std::string name(const PressKeyAction& a) {
    // The modifier symbols run straight into the key number, with no space between them.
    return "press key " + modifierSymbols(std::span(a.modifiers)) + std::to_string(a.keyCode);
}
std::string name(const ShellAction& a) {
    // Only the inline text is cut to inlineScriptLimit; the file-based kinds show their path
    // whole.
    return "shell: " + shortenedText(a.command, inlineScriptLimit);
}
std::string name(const ShellFileAction& a) {
    return "run script " + a.file;
}
std::string name(const AppleScriptAction& a) {
    return "applescript: " + shortenedText(a.source, inlineScriptLimit);
}
std::string name(const AppleScriptFileAction& a) {
    return "run applescript " + a.file;
}
std::string name(const SystemControlAction& a) {
    return str(toString(a.control));
}
std::string name(const MoveToZoneAction& a) {
    const bool ownScreen = std::holds_alternative<ScreenTarget::WindowScreen>(a.screen.kind);
    // The window's own screen, which is the member's default, adds no suffix. For example, zone 3
    // on the pointer's screen gives "move window to zone 3 on the screen under the pointer".
    return "move window to zone " + std::to_string(a.zone) + (ownScreen ? "" : screenSuffix(a.screen));
}
std::string name(const MoveToAdjacentZoneAction& a) {
    return "move window to " + str(a.previous ? "previous" : "next") + " grid zone · " +
           str(placementPhrase(a.preserveOtherAxis, a.positioning));
}
std::string name(const MoveToZoneInDirectionAction& a) {
    return "move window " + str(toString(a.direction)) + " in grid · " + str(edgePhrase(a.edge)) + " · " +
           str(placementPhrase(a.preserveOtherAxis, a.positioning));
}
std::string name(const MoveToScreenAction& a) {
    return "move window to " + a.screen.label();
}
std::string name(const MoveToDisplayAction& a) {
    return "move window to " + str(a.previous ? "previous" : "next") + " display";
}
std::string name(const OpenFileAction& a) {
    return "open " + a.path;
}
std::string name(const OpenURLAction& a) {
    return "open " + a.url;
}
std::string name(const ActOnMenubarAction& a) {
    // An absent separator is passed as an empty one. The segments are shown joined by ›, whatever
    // separator split them.
    const auto segments = menuPathSegments(a.path, a.separator.value_or(""));
    if (segments.empty()) {
        return "act on menu (no path)";
    }
    std::string text = "act on menu " + segments.front();
    for (std::size_t i = 1; i < segments.size(); ++i) {
        text += " › " + segments[i];
    }
    return text;
}
// Serves every PlainAction kind except PreviousAppAction. For that kind, the non-template overload
// below wins on an exact match, since overload resolution prefers a non-template.
template <class Tag> std::string name(const PlainAction<Tag>&) {
    return std::string(Tag::displayName);
}
std::string name(const PreviousAppAction&) {
    // Unlike the other plain kinds, this name calls switcherKeys on each use, so its text is not
    // fixed at compile time.
    return std::string(PreviousAppTag::displayName) + " (" + switcherKeys(switcherModifierFromEnvironment()) +
           ")";
}

} // namespace

std::string ActionSpec::displayName() const {
    // The generic lambda makes std::visit call the name overload for whichever kind the variant
    // holds. A kind added to Kind with no matching overload fails to compile here.
    return std::visit([](const auto& action) { return name(action); }, kind);
}

JsonResult<ActionSpec> ActionSpec::fromJson(const Json& j, const JsonPath& at) {
    // A failed read passes through map unchanged. A successful one has its Kind moved into a new
    // ActionSpec.
    return TaggedRecord<Kind>::read(j, at, "action").map([](Kind kind) {
        return ActionSpec{std::move(kind)};
    });
}

Json ActionSpec::toJson() const {
    return TaggedRecord<Kind>::write(kind);
}

} // namespace fw
