#include "engine/ConsumerKey.h"

namespace fw::ConsumerKey {

namespace {

constexpr std::int64_t systemDefinedEventType = 14;
constexpr std::int64_t auxControlButtonsSubtype = 8;
constexpr std::int64_t keyStatePressed = 0x0A;
constexpr std::int64_t keyStateReleased = 0x0B;
constexpr std::uint64_t fineStepFlags = 0xA0000;
constexpr std::int64_t powerKeyType = 6;

} // namespace

std::optional<Event> decode(std::int64_t eventType, std::int64_t subtype, std::int64_t data1) {
    if (eventType != systemDefinedEventType || subtype != auxControlButtonsSubtype) {
        return std::nullopt;
    }
    const std::int64_t keyType = (data1 >> 16) & 0xFFFF;
    const std::int64_t keyState = (data1 >> 8) & 0xFF;
    // Pressed (0x0A) and released (0x0B) differ only in the lowest state bit; every other state is ignored.
    if ((data1 & 0xFE00) != 0x0A00 || keyType == powerKeyType) {
        return std::nullopt;
    }
    return Event{codeBase + keyType, keyState == keyStatePressed, (data1 & 1) != 0};
}

SystemDefinedEvent encode(std::int64_t keyType, bool down, bool fine) {
    const auto state = static_cast<std::uint64_t>(down ? keyStatePressed : keyStateReleased) << 8;
    // Unsigned, so that a key type too large for the field wraps instead of overflowing.
    const auto data1 = static_cast<std::int64_t>(static_cast<std::uint64_t>(keyType) << 16 | state);
    return {auxControlButtonsSubtype, (fine ? fineStepFlags : 0) | state, data1, -1};
}

const std::map<std::int64_t, std::string_view>& names() {
    static const std::map<std::int64_t, std::string_view> table{
        {0, "🔊 Volume Up"},
        {1, "🔉 Volume Down"},
        {2, "🔆 Brightness Up"},
        {3, "🔅 Brightness Down"},
        {5, "Help (media)"},
        {7, "🔇 Mute"},
        {13, "Launch Panel"},
        {14, "⏏ Eject"},
        {16, "⏯ Play/Pause"},
        {17, "⏭ Next"},
        {18, "⏮ Previous"},
        {19, "⏩ Fast Forward"},
        {20, "⏪ Rewind"},
        {21, "Keyboard Light Up"},
        {22, "Keyboard Light Down"},
        {23, "Keyboard Light Toggle"},
    };
    return table;
}

std::string name(std::int64_t code) {
    const std::int64_t keyType = code - codeBase;
    const auto found = names().find(keyType);
    return found != names().end() ? std::string(found->second) : "media key " + std::to_string(keyType);
}

} // namespace fw::ConsumerKey
