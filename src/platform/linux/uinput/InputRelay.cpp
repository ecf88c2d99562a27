#include "platform/linux/uinput/InputRelay.h"

namespace fw {

namespace {

constexpr int released = 0;
constexpr int pressed = 1;
constexpr int repeated = 2;

input_event report() {
    return inputEvent(EV_SYN, SYN_REPORT, 0);
}

} // namespace

InputRelay::InputRelay(InputSink& keyboard, InputSink& mouse)
    : keyboard_(keyboard)
    , mouse_(mouse) {}

bool InputRelay::isButton(std::uint16_t code) {
    return code >= BTN_MISC && code < KEY_OK;
}

void InputRelay::relay(DeviceID device, const input_event& read, bool drop) {
    // The kernel stamps what a virtual device sends: the time the device's event came with goes nowhere.
    const input_event event = inputEvent(read.type, read.code, read.value);
    const std::lock_guard guard(lock_);
    Source& source = sources_[device];
    if (event.type == EV_SYN && event.code == SYN_REPORT) {
        if (!source.lost) {
            send(source.report);
        }
        source.report.clear();
        source.lost = false;
        return;
    }
    if (source.lost) {
        return;
    }
    switch (event.type) {
    case EV_KEY:
        return keyEvent(source, device, event, drop);
    case EV_REL:
        source.report.push_back(event);
        return;
    default:
        return; // scan codes, lights: the relay's devices have none
    }
}

void InputRelay::keyEvent(Source& source, DeviceID device, const input_event& event, bool drop) {
    const std::uint16_t code = event.code;
    switch (event.value) {
    case pressed:
        if (drop) {
            source.dropped.insert(code);
        } else if (source.held.insert(code).second && hold(code, device, true)) {
            source.report.push_back(event);
        }
        return;
    case repeated:
        if (source.held.contains(code)) {
            source.report.push_back(event);
        }
        return;
    case released:
        if (source.dropped.erase(code) != 0) {
            return;
        }
        if (source.held.erase(code) != 0) {
            if (hold(code, device, false)) {
                source.report.push_back(event);
            }
        } else if (!holders_.contains(code)) {
            source.report.push_back(event);
        }
        return;
    default:
        return;
    }
}

void InputRelay::letGo(DeviceID device) {
    const std::lock_guard guard(lock_);
    const auto found = sources_.find(device);
    if (found == sources_.end()) {
        return;
    }
    send(found->second.report);
    std::vector<input_event> releases;
    for (const std::uint16_t code : found->second.held) {
        if (hold(code, device, false)) {
            releases.push_back(inputEvent(EV_KEY, code, released));
        }
    }
    sources_.erase(found);
    send(releases);
}

void InputRelay::resync(DeviceID device, const std::set<std::uint16_t>& down) {
    const std::lock_guard guard(lock_);
    Source& source = sources_[device];
    source.report.clear();
    source.lost = true;
    std::vector<input_event> releases;
    for (auto it = source.held.begin(); it != source.held.end();) {
        if (down.contains(*it)) {
            ++it;
            continue;
        }
        if (hold(*it, device, false)) {
            releases.push_back(inputEvent(EV_KEY, *it, released));
        }
        it = source.held.erase(it);
    }
    std::erase_if(source.dropped, [&](std::uint16_t code) { return !down.contains(code); });
    send(releases);
}

bool InputRelay::hold(std::uint16_t code, DeviceID holder, bool down) {
    const auto found = holders_.find(code);
    if (down) {
        auto& holders = holders_[code];
        holders.insert(holder);
        return holders.size() == 1;
    }
    if (found == holders_.end() || found->second.erase(holder) == 0) {
        return false;
    }
    if (found->second.empty()) {
        holders_.erase(found);
        return true;
    }
    return false;
}

// A report of a grabbed device goes out as one report on each relay device it touches.
bool InputRelay::send(const std::vector<input_event>& events) {
    std::vector<input_event> keys;
    std::vector<input_event> mouse;
    for (const auto& event : events) {
        (event.type == EV_REL || isButton(event.code) ? mouse : keys).push_back(event);
    }
    bool ok = true;
    for (auto [sink, part] : {std::pair{&keyboard_, &keys}, std::pair{&mouse_, &mouse}}) {
        if (!part->empty()) {
            part->push_back(report());
            ok = sink->write(*part) && ok;
        }
    }
    return ok;
}

bool InputRelay::sendKey(std::uint16_t code, int value) {
    return send({inputEvent(EV_KEY, code, value)});
}

bool InputRelay::post(const std::function<bool(Posting&)>& post) {
    const std::lock_guard guard(lock_);
    Posting posting(*this);
    return post(posting);
}

std::set<std::uint16_t> InputRelay::Posting::heldByDevices() const {
    std::set<std::uint16_t> held;
    for (const auto& [code, holders] : relay_.holders_) {
        if (!holders.empty() && (holders.size() > 1 || !holders.contains(poster))) {
            held.insert(code);
        }
    }
    return held;
}

bool InputRelay::Posting::key(std::uint16_t code, bool down) {
    if (!relay_.hold(code, poster, down)) {
        // A grabbed device holds it: it is down already, or stays down. Or the poster never held it (its
        // press was refused, or not posted): there is nothing of the poster's to let go.
        return true;
    }
    if (relay_.sendKey(code, down ? pressed : released)) {
        return true;
    }
    // A press the device refused leaves the key to the grabbed devices: one pressed there goes out.
    if (down) {
        relay_.hold(code, poster, false);
    }
    return false;
}

bool InputRelay::Posting::lift(std::uint16_t code, bool down) {
    return relay_.sendKey(code, down ? pressed : released);
}

} // namespace fw
