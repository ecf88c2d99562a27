#include "support/MutterKeyboard.h"

namespace fw {

namespace {

constexpr const char* service = "org.gnome.Mutter.RemoteDesktop";
constexpr std::uint32_t shiftL = 0xffe1;

} // namespace

MutterKeyboard::MutterKeyboard(const std::string& sessionBus) {
    auto bus = SdBus::session(sessionBus);
    if (!bus) {
        failure_ = bus.error();
        return;
    }
    bus_.emplace(std::move(*bus));
    const auto created = bus_->call(
        {service, "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession"}, {},
        [&](sd_bus_message* m) {
            const char* path = nullptr;
            const int r = sd_bus_message_read(m, "o", &path);
            session_ = r > 0 ? path : "";
            return r;
        });
    const auto started =
        created ? bus_->call({service, session_.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "Start"})
                : created;
    if (!started) {
        failure_ = "mutter's remote desktop refused a session: " + started.error();
        return;
    }
    // Mutter makes the session's keyboard at its first key, which it drops.
    chord({shiftL});
}

void MutterKeyboard::chord(const std::vector<std::uint32_t>& keysyms) {
    const auto key = [&](std::uint32_t keysym, bool down) {
        (void)bus_->call(
            {service, session_.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeysym"},
            [&](sd_bus_message* m) { return sd_bus_message_append(m, "ub", keysym, int(down)); });
    };
    for (const auto keysym : keysyms) {
        key(keysym, true);
    }
    for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it) {
        key(*it, false);
    }
}

} // namespace fw
