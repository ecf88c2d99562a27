#include "platform/linux/wayland/kwin/KGlobalAccelShortcuts.h"

#include "platform/linux/keys/ChordName.h"
#include "platform/linux/keys/XkbKeymap.h"
#include "platform/linux/wayland/kwin/KWinFirstReleases.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

constexpr const char* componentName = "Fernwright";
constexpr const char* kglobalaccel = "org.kde.kglobalaccel";
// kglobalaccel's setShortcut flags: the action is present, and takes the keys given rather than those it
// kept from an earlier run.
constexpr std::uint32_t setPresent = 2;
constexpr std::uint32_t noAutoloading = 4;

// kglobalaccel names an action by its component's and its own unique and friendly names. The unique name is
// the key sequence, which stays unique while several chords share it; KDE's Shortcuts settings show the
// friendly one beside the key sequence.
int appendActionId(sd_bus_message* message, const KdeKey& key, const std::string& friendlyName) {
    return sd_bus_message_append(message, "as", 4, KGlobalAccelShortcuts::component, key.text.c_str(),
                                 componentName, friendlyName.c_str());
}

// Reads kglobalaccel's list of action ids (aas), keeping each action's unique name.
int readActionNames(sd_bus_message* reply, std::vector<std::string>& names) {
    int result = sd_bus_message_enter_container(reply, 'a', "as");
    while (result >= 0 && (result = sd_bus_message_enter_container(reply, 'a', "s")) > 0) {
        std::vector<std::string> id;
        const char* part = nullptr;
        while ((result = sd_bus_message_read(reply, "s", &part)) > 0) {
            id.emplace_back(part);
        }
        if (result >= 0) {
            result = sd_bus_message_exit_container(reply);
        }
        if (id.size() > 1) {
            names.push_back(id[1]);
        }
    }
    return result < 0 ? result : sd_bus_message_exit_container(reply);
}

// The kernel's keys that type the press's key in the layout in use, as the taps read them.
std::vector<std::uint16_t> kernelKeysOf(const InputTap::Swallowable::Press& press,
                                        const KeyboardSymbols& keyboard) {
    std::vector<std::uint16_t> keys;
    for (const std::uint32_t keycode : keycodesReadAs(press.code, keyboard.active)) {
        keys.push_back(static_cast<std::uint16_t>(keycode - evdevOffset));
    }
    return keys;
}

} // namespace

std::unique_ptr<KGlobalAccelShortcuts> KGlobalAccelShortcuts::connect(EventLog& log, KeyboardNow keyboardNow,
                                                                      const std::string& address,
                                                                      BusService* service) {
    auto bus = SdBus::session(address);
    const auto answered =
        bus ? bus->call({kglobalaccel, "/kglobalaccel", "org.freedesktop.DBus.Peer", "Ping"})
            : tl::unexpected(bus.error());
    if (!answered) {
        log.append("Shortcuts: KDE's global shortcuts do not answer (" + answered.error() +
                   "), so the compositor keeps no binding's key from the window");
        return nullptr;
    }
    auto shortcuts = std::make_unique<KGlobalAccelShortcuts>(log, std::move(keyboardNow), std::move(*bus));
    shortcuts->removeLeftovers();
    if (service) {
        shortcuts->restarts_ =
            service->watchOwner(kglobalaccel, [raw = shortcuts.get()](const std::string& owner) {
                if (!owner.empty()) {
                    raw->renew();
                }
            });
    }
    return shortcuts;
}

void KGlobalAccelShortcuts::removeLeftovers() {
    const std::lock_guard guard(lock_);
    std::vector<std::string> names;
    called(
        "allActionsForComponent",
        [](sd_bus_message* call) { return sd_bus_message_append(call, "as", 1, component); },
        [&](sd_bus_message* reply) { return readActionNames(reply, names); });
    for (const auto& name : names) {
        called("unregister", [&](sd_bus_message* call) {
            return sd_bus_message_append(call, "ss", component, name.c_str());
        });
    }
}

void KGlobalAccelShortcuts::renew() {
    const std::lock_guard guard(lock_);
    if (firstReleases_) {
        firstReleases_->kwinStarted();
    }
    if (lifted_) {
        return; // lowering registers them
    }
    for (Chord& chord : chords_) {
        if (chord.state == Chord::State::registered) {
            chord.state = activate(chord);
        }
    }
}

void KGlobalAccelShortcuts::setFirstReleases(KWinFirstReleases* releases) {
    const std::lock_guard guard(lock_);
    firstReleases_ = releases;
    for (const Chord& chord : chords_) {
        if (firstReleases_ && chord.state == Chord::State::registered) {
            firstReleases_->taken(chord.kernelKeys);
        }
    }
}

KGlobalAccelShortcuts::KGlobalAccelShortcuts(EventLog& log, KeyboardNow keyboardNow, SdBus bus)
    : log_(log)
    , keyboardNow_(std::move(keyboardNow))
    , bus_(std::move(bus)) {}

KGlobalAccelShortcuts::~KGlobalAccelShortcuts() {
    restarts_ = {}; // first: a restart seen meanwhile would register the chords again
    const std::lock_guard guard(lock_);
    for (const Chord& chord : chords_) {
        remove(chord);
    }
}

void KGlobalAccelShortcuts::setSwallowed(const std::vector<InputTap::Swallowable::Press>& keys) {
    const std::lock_guard guard(lock_);
    for (Chord& chord : chords_) {
        if (std::find(keys.begin(), keys.end(), chord.press) == keys.end()) {
            release(chord);
        }
    }
    std::erase_if(chords_, [&](const Chord& chord) {
        return std::find(keys.begin(), keys.end(), chord.press) == keys.end();
    });
    const KeyboardSymbols keyboard = keyboardNow_();
    for (const auto& press : keys) {
        const bool known = std::any_of(chords_.begin(), chords_.end(),
                                       [&](const Chord& chord) { return chord.press == press; });
        if (known) {
            continue;
        }
        enter(chords_.emplace_back(Chord{
            .press = press, .key = kdeKeyOf(press, keyboard), .kernelKeys = kernelKeysOf(press, keyboard)}));
    }
}

void KGlobalAccelShortcuts::layoutChanged() {
    const std::lock_guard guard(lock_);
    const KeyboardSymbols keyboard = keyboardNow_();
    // Every chord lets go of its old key before any takes its new one: two chords may trade their keys (Ctrl
    // on the places of Y and Z, from German to Russian beside it), and one letting go after the other took
    // its key would take that key from it.
    std::vector<std::pair<Chord*, std::optional<KdeKey>>> changed;
    for (Chord& chord : chords_) {
        chord.kernelKeys = kernelKeysOf(chord.press, keyboard);
        if (auto key = kdeKeyOf(chord.press, keyboard); key != chord.key) {
            release(chord);
            changed.emplace_back(&chord, std::move(key));
        } else if (firstReleases_ && chord.state == Chord::State::registered) {
            firstReleases_->taken(chord.kernelKeys); // the same key sequence may lie on other keys now
        }
    }
    for (auto& [chord, key] : changed) {
        chord->key = std::move(key);
        enter(*chord);
    }
}

void KGlobalAccelShortcuts::enter(Chord& chord) {
    if (!chord.key) {
        chord.state = Chord::State::unmapped;
        log_.append(
            fmt::format("Shortcuts: {} has no KDE key sequence, so its binding fires but the key also "
                        "reaches the window",
                        keyChordName(chord.press)));
    } else {
        chord.state = lifted_ ? Chord::State::waiting : activate(chord);
    }
}

void KGlobalAccelShortcuts::setLifted(bool lifted) {
    const std::lock_guard guard(lock_);
    if (lifted == lifted_) {
        return;
    }
    lifted_ = lifted;
    for (Chord& chord : chords_) {
        if (lifted && chord.state == Chord::State::registered) {
            deactivate(chord);
        } else if (!lifted &&
                   (chord.state == Chord::State::registered || chord.state == Chord::State::waiting)) {
            chord.state = activate(chord);
        }
    }
}

bool KGlobalAccelShortcuts::withLifted(const InputTap::Swallowable::Press& key,
                                       const std::function<void()>& post) {
    const std::lock_guard guard(lock_);
    const auto found =
        std::find_if(chords_.begin(), chords_.end(), [&](const Chord& chord) { return chord.press == key; });
    if (lifted_ || found == chords_.end() || found->state != Chord::State::registered) {
        return false;
    }
    deactivate(*found);
    post();
    found->state = activate(*found);
    return true;
}

std::string KGlobalAccelShortcuts::friendlyNameOf(const Chord& chord) const {
    std::string name = keyChordName(chord.press);
    for (const Chord& other : chords_) {
        if (&other != &chord && other.key == chord.key &&
            (other.state == Chord::State::registered || other.state == Chord::State::waiting)) {
            name += ", " + keyChordName(other.press);
        }
    }
    return name;
}

KGlobalAccelShortcuts::Chord::State KGlobalAccelShortcuts::activate(const Chord& chord) {
    const KdeKey& key = *chord.key;
    const std::string friendlyName = friendlyNameOf(chord);
    std::vector<int> given;
    const bool answered =
        called("doRegister", [&](sd_bus_message* call) { return appendActionId(call, key, friendlyName); }) &&
        called(
            "setShortcut",
            [&](sd_bus_message* call) {
                const int result = appendActionId(call, key, friendlyName);
                return result < 0
                           ? result
                           : sd_bus_message_append(call, "aiu", 1, key.code, setPresent | noAutoloading);
            },
            [&](sd_bus_message* reply) {
                const void* codes = nullptr;
                std::size_t size = 0;
                const int result = sd_bus_message_read_array(reply, 'i', &codes, &size);
                if (result >= 0) {
                    const auto* first = static_cast<const int*>(codes);
                    given.assign(first, first + size / sizeof(int));
                }
                return result;
            });
    if (!answered) {
        return Chord::State::refused;
    }
    if (std::find(given.begin(), given.end(), key.code) == given.end()) {
        // Named as the person knows the key too, where the layout names it otherwise: "Tools (F13)".
        const auto own = kdeKeyOf(chord.press, ownSymbols());
        log_.append(
            fmt::format("Shortcuts: {}{} is {}, so a binding on it fires but the key also reaches the "
                        "window",
                        key.text, own && own->text != key.text ? " (" + own->text + ")" : "", holderOf(key)));
        remove(chord);
        return Chord::State::refused;
    }
    if (firstReleases_) {
        firstReleases_->taken(chord.kernelKeys);
    }
    return Chord::State::registered;
}

void KGlobalAccelShortcuts::deactivate(const Chord& chord) {
    called("setInactive",
           [&](sd_bus_message* call) { return appendActionId(call, *chord.key, friendlyNameOf(chord)); });
}

void KGlobalAccelShortcuts::release(Chord& chord) {
    const bool shared = std::any_of(chords_.begin(), chords_.end(), [&](const Chord& other) {
        return &other != &chord && other.key == chord.key &&
               (other.state == Chord::State::registered || other.state == Chord::State::waiting);
    });
    if (!shared) {
        remove(chord);
    }
    chord.state = Chord::State::unmapped;
}

void KGlobalAccelShortcuts::remove(const Chord& chord) {
    if (chord.key) {
        called("unregister", [&](sd_bus_message* call) {
            return sd_bus_message_append(call, "ss", component, chord.key->text.c_str());
        });
    }
}

std::string KGlobalAccelShortcuts::holderOf(const KdeKey& key) {
    std::string holder = "taken by another program";
    called(
        "getGlobalShortcutsByKey",
        [&](sd_bus_message* call) { return sd_bus_message_append(call, "i", key.code); },
        [&](sd_bus_message* reply) {
            int result = sd_bus_message_enter_container(reply, 'a', "(ssssssaiai)");
            if (result > 0 && (result = sd_bus_message_enter_container(reply, 'r', "ssssssaiai")) > 0) {
                const char* actionName = nullptr;
                const char* componentFriendly = nullptr;
                result = sd_bus_message_read(reply, "ssssss", nullptr, &actionName, nullptr,
                                             &componentFriendly, nullptr, nullptr);
                if (result >= 0) {
                    holder = fmt::format("{}'s \"{}\"", componentFriendly, actionName);
                }
            }
            return result;
        });
    return holder;
}

bool KGlobalAccelShortcuts::called(const char* member, const DbusMessageStep& arguments,
                                   const DbusMessageStep& reply) {
    const auto answered =
        bus_.call({kglobalaccel, "/kglobalaccel", "org.kde.KGlobalAccel", member}, arguments, reply);
    if (!answered && !failureTold_) {
        failureTold_ = true;
        log_.append(
            fmt::format("Shortcuts: KDE's global shortcuts refused {} ({}); keys may reach the window "
                        "while their bindings fire",
                        member, answered.error()));
    }
    return answered.has_value();
}

} // namespace fw
