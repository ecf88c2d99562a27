#include "platform/linux/LinuxSystemPreferences.h"

namespace fw {

std::optional<PreferenceValue> LinuxSystemPreferences::appValue(std::string_view, std::string_view) const {
    return absent();
}

std::optional<PreferenceValue> LinuxSystemPreferences::userDefault(std::string_view) const {
    return absent();
}

std::optional<PreferenceValue> LinuxSystemPreferences::absent() const {
    std::call_once(told_, [this] {
        log_.append("System gestures: this system keeps no trackpad or mouse gesture preferences; "
                    "their defaults apply");
    });
    return std::nullopt;
}

} // namespace fw
