#include "platform/linux/keys/LayoutDescriptions.h"

#include <algorithm>
#include <memory>
#include <xkbcommon/xkbregistry.h>

namespace fw {

namespace {

struct Described {
    std::string layout;
    std::string variant;
};

struct RegistryFree {
    void operator()(rxkb_context* registry) const { rxkb_context_unref(registry); }
};

std::string joined(const std::vector<Described>& chosen, std::string Described::*part) {
    std::string text;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        text += (i == 0 ? "" : ",") + chosen[i].*part;
    }
    return text;
}

// The registry gives each layout and variant a description of its own.
std::optional<Described> describedAs(rxkb_context* registry, const std::string& name) {
    for (rxkb_layout* layout = rxkb_layout_first(registry); layout != nullptr;
         layout = rxkb_layout_next(layout)) {
        const char* description = rxkb_layout_get_description(layout);
        if (description != nullptr && name == description) {
            const char* variant = rxkb_layout_get_variant(layout);
            return Described{rxkb_layout_get_name(layout), variant != nullptr ? variant : ""};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<KeyboardLayout> layoutOfDescriptions(const std::vector<std::string>& names,
                                                   std::uint32_t active, const KeyboardLayout& configured) {
    if (names.empty()) {
        return std::nullopt;
    }
    const std::unique_ptr<rxkb_context, RegistryFree> registry(
        rxkb_context_new(RXKB_CONTEXT_LOAD_EXOTIC_RULES));
    if (!registry || !rxkb_context_parse_default_ruleset(registry.get())) {
        return std::nullopt;
    }
    std::vector<Described> chosen;
    for (const std::string& name : names) {
        auto described = describedAs(registry.get(), name);
        if (!described) {
            return std::nullopt;
        }
        chosen.push_back(std::move(*described));
    }
    KeyboardLayout layout{.rules = configured.rules,
                          .model = configured.model,
                          .layout = joined(chosen, &Described::layout),
                          .variant = joined(chosen, &Described::variant),
                          .options = configured.options,
                          .active =
                              std::min<std::uint32_t>(active, static_cast<std::uint32_t>(names.size() - 1))};
    if (std::ranges::all_of(chosen, &std::string::empty, &Described::variant)) {
        layout.variant.clear();
    }
    return layout;
}

} // namespace fw
