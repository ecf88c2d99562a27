#include "platform/linux/PostedMediaKey.h"

#include "platform/linux/keys/Keysyms.h"

namespace fw {

namespace {

constexpr std::int64_t mediaKeySubtype = 8;

} // namespace

std::optional<PostedMediaKey> postedMediaKey(const SystemDefinedEvent& media) {
    // Pressed (0x0A) or released (0x0B) in the state byte; any other state names no key press.
    if (media.subtype != mediaKeySubtype || (media.data1 & 0xFE00) != 0x0A00) {
        return std::nullopt;
    }
    const auto keysym = Keysyms::keysymOfMediaKey((media.data1 >> 16) & 0xFFFF);
    if (!keysym) {
        return std::nullopt;
    }
    return PostedMediaKey{*keysym, (media.data1 & 0x100) == 0};
}

} // namespace fw
