/*
 * Opens a mutter remote-desktop session on the shell's bus and keeps the bus's refusal as the
 * failure; a chord then presses every key in order and releases them in reverse.
 */
#include "support/MutterKeyboard.h"

namespace fw {

MutterKeyboard::MutterKeyboard(const std::string& sessionBus) {
    // A headless shell has no keyboard but this one.
    auto session = MutterRemoteDesktop::open(sessionBus, MutterRemoteDesktop::Keyboards::none);
    if (!session) {
        failure_ = "mutter's remote desktop refused a session: " + session.error();
        return;
    }
    session_ = std::move(*session);
}

void MutterKeyboard::chord(const std::vector<std::uint16_t>& keys) {
    for (const auto key : keys) {
        session_->key(key, true);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        session_->key(*it, false);
    }
}

} // namespace fw
