#include "platform/linux/wayland/sway/SwayKeyboardLayout.h"

#include "platform/linux/keys/LayoutDescriptions.h"
#include "platform/linux/keys/XkbKeymap.h"
#include "platform/linux/wayland/sway/SwayConfigBindings.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

using Json = nlohmann::json;

// A virtual keyboard's keymap is the one its program chose, the program's own virtual keyboard among them.
bool isVirtual(const Json& input) {
    return input.value("vendor", -1) == 0 && input.value("product", -1) == 0 &&
           input.value("identifier", "").find("virtual") != std::string::npos;
}

bool hasLayouts(const Json& input) {
    return input.value("type", "") == "keyboard" && input.contains("xkb_layout_names") &&
           input["xkb_layout_names"].is_array() && !input["xkb_layout_names"].empty();
}

// XKB's own rules, which read every layout its registry lists.
constexpr std::string_view defaultRules = "evdev";

// Rules xkbcommon cannot compile the layout with (a name it does not know) would leave every keymap of the
// program empty: the default rules read it instead. The rules given up; empty where the layout keeps its own,
// or where the default ones fail as well (the layout itself is at fault, which the keymaps' users tell).
std::string withCompilableRules(KeyboardLayout& layout) {
    if (layout.rules.empty() || layout.rules == defaultRules || XkbKeymap::compile(layout)) {
        return {};
    }
    KeyboardLayout fallback = layout;
    fallback.rules = defaultRules;
    if (!XkbKeymap::compile(fallback)) {
        return {};
    }
    return std::exchange(layout.rules, fallback.rules);
}

bool changesLayout(const Json& event) {
    const std::string change = event.value("change", "");
    return change == "xkb_keymap" || change == "xkb_layout" || change == "added" || change == "removed";
}

} // namespace

std::optional<KeyboardLayout> swayKeyboardLayout(const Json& inputs, std::string_view config,
                                                 const std::filesystem::path& folder, std::string& unnamed) {
    const auto first = [&](bool virtualOne) -> const Json* {
        for (const Json& input : inputs) {
            if (hasLayouts(input) && isVirtual(input) == virtualOne) {
                return &input;
            }
        }
        return nullptr;
    };
    const Json* keyboard = !inputs.is_array() ? nullptr : first(false) ? first(false) : first(true);
    if (!keyboard) {
        auto configured = swayConfigKeyboard(config, folder, "");
        return configured.layout.empty() ? std::nullopt : std::optional(std::move(configured));
    }
    std::vector<std::string> names;
    for (const Json& name : (*keyboard)["xkb_layout_names"]) {
        names.push_back(name.is_string() ? name.get<std::string>() : "");
    }
    const auto active = keyboard->value("xkb_active_layout_index", std::uint32_t{0});
    auto layout = layoutOfDescriptions(names, active,
                                       swayConfigKeyboard(config, folder, keyboard->value("identifier", "")));
    if (!layout) {
        unnamed = fmt::format("\"{}\"", fmt::join(names, "\", \""));
    }
    return layout;
}

std::shared_ptr<SwayKeyboardLayout> SwayKeyboardLayout::connect(EventLog& log, Options options) {
    auto asking = SwayIpc::connect(options.socket);
    if (!asking) {
        log.append("Keys: sway does not answer on its IPC socket (" + asking.error() +
                   "), so keys are read with the system's keyboard layout, not sway's");
        return nullptr;
    }
    auto feed = std::make_shared<SwayKeyboardLayout>(log, std::move(options), std::move(*asking));
    // Listening before the first answer: a change in between is heard.
    auto changes =
        SwayEvents::listen(feed->options_.socket, R"(["input"])", feed->options_.answerTimeout,
                           [raw = feed.get()](const SwayIpc::Received& event) {
                               if (event.type == SwayIpc::inputEvent && changesLayout(event.payload)) {
                                   raw->refresh();
                               }
                           });
    if (!changes) {
        log.append("Keys: sway does not tell when its keyboard layout changes (" + changes.error() +
                   "), so keys are read with the layout it had at the start");
    } else {
        const std::lock_guard guard(feed->lock_);
        feed->changes_ = std::move(*changes);
    }
    feed->refresh();
    return feed;
}

SwayKeyboardLayout::SwayKeyboardLayout(EventLog& log, Options options, SwayIpc asking)
    : log_(log)
    , options_(std::move(options))
    , asking_(std::move(asking)) {}

SwayKeyboardLayout::~SwayKeyboardLayout() {
    std::unique_ptr<SwayEvents> changes;
    {
        const std::lock_guard guard(lock_);
        changes = std::move(changes_);
    }
    changes.reset(); // outside the lock: its thread may be waiting for it
}

std::optional<KeyboardLayout> SwayKeyboardLayout::layout() const {
    const std::lock_guard guard(lock_);
    return layout_;
}

void SwayKeyboardLayout::wakeOnChange(std::weak_ptr<const ThreadWake> wake) {
    const std::lock_guard guard(lock_);
    std::erase_if(wakes_, [](const auto& known) { return known.expired(); });
    wakes_.push_back(std::move(wake));
}

void SwayKeyboardLayout::refresh() {
    const std::lock_guard guard(lock_);
    auto inputs = asking_.ask(SwayIpc::Message::getInputs, "", options_.answerTimeout);
    if (!inputs) {
        // A late reply would answer the next question: a new connection, and the layout as it was.
        if (auto again = SwayIpc::connect(options_.socket)) {
            asking_ = std::move(*again);
        }
        return;
    }
    const auto config = asking_.ask(SwayIpc::Message::getConfig, "", options_.answerTimeout);
    const std::string text = config ? config->value("config", "") : "";
    std::string unnamed;
    auto layout = swayKeyboardLayout(*inputs, text, swayConfigFolder(text, options_.configPlaces), unnamed);
    if (unnamed != std::exchange(unnamedTold_, unnamed) && !unnamed.empty()) {
        log_.append(fmt::format("Keys: sway names the keyboard's layouts {}, which XKB's registry does not "
                                "know, so keys are read with the system's keyboard layout instead",
                                unnamed));
    }
    const std::string unreadRules = layout ? withCompilableRules(*layout) : std::string();
    if (unreadRules != std::exchange(rulesTold_, unreadRules) && !unreadRules.empty()) {
        log_.append(fmt::format("Keys: xkbcommon cannot read the keyboard's layout with the XKB rules \"{}\" "
                                "sway's config names, so keys are read with the rules \"{}\" instead",
                                unreadRules, defaultRules));
    }
    if (layout == layout_) {
        return;
    }
    layout_ = std::move(layout);
    for (const auto& wake : wakes_) {
        if (const auto woken = wake.lock()) {
            woken->wake();
        }
    }
}

} // namespace fw
