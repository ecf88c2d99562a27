/*
 * Builds a child process's environment by taking the program's own entries, dropping each whose
 * name is in personal_, and appending personal_'s names with the values the person had.
 */
#include "platform/linux/ChildEnvironment.h"

#include <algorithm>
#include <string_view>

namespace fw {

ChildEnvironment ChildEnvironment::keeping(const std::vector<std::pair<std::string, std::string>>& settings,
                                           const EnvironmentVariable& variable) {
    ChildEnvironment environment;
    for (const auto& [name, value] : settings) {
        // Only the names in settings count; their values are ignored, and variable's answer (none
        // when unset) is what is kept.
        environment.personal_.emplace_back(name, variable(name));
    }
    return environment;
}

std::vector<std::string> ChildEnvironment::entries(const char* const* own) const {
    const auto personal = [this](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        return std::ranges::any_of(personal_, [name](const auto& kept) { return kept.first == name; });
    };
    std::vector<std::string> entries;
    // A null list gives no own entries; "QT_X=a" is dropped when QT_X is kept, and comes back only
    // if the person had a value.
    for (const char* const* entry = own; entry && *entry; ++entry) {
        if (!personal(*entry)) {
            entries.emplace_back(*entry);
        }
    }
    for (const auto& [name, value] : personal_) {
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

} // namespace fw
