#include "platform/linux/wayland/kwin/KwinFakeInput.h"

#include "fake-input-client-protocol.h"

#include <cerrno>
#include <cstring>
#include <thread>
#include <wayland-client.h>

namespace fw {

namespace {

constexpr std::uint32_t fakeInputVersion = 4; // the first with keys

void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= fakeInputVersion) {
        *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fakeInputVersion));
    }
}

void withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{announced, withdrawn};

std::uint32_t state(bool down) {
    return down ? 1 : 0;
}

} // namespace

class KwinFakeInput::FakePosting final : public EvdevOutput::Posting {
public:
    explicit FakePosting(KwinFakeInput& owner)
        : owner_(owner) {}

    std::set<std::uint16_t> liftable() const override { return {}; }
    bool key(std::uint16_t code, bool down) override {
        org_kde_kwin_fake_input_keyboard_key(owner_.input_, code, state(down));
        return true;
    }
    bool lift(std::uint16_t, bool) override { return false; }
    bool button(std::uint16_t code, bool down) override {
        org_kde_kwin_fake_input_button(owner_.input_, code, state(down));
        return true;
    }
    bool move(Point to) override {
        if (!owner_.moveTo(to)) {
            return false;
        }
        std::this_thread::sleep_for(moveSettles);
        return true;
    }
    bool placesPointer() const override { return true; }

private:
    KwinFakeInput& owner_;
};

std::unique_ptr<KwinFakeInput> KwinFakeInput::connect(EventLog& log, const std::string& name) {
    wl_display* display = wl_display_connect(name.empty() ? nullptr : name.c_str());
    if (display == nullptr) {
        log.append(std::string("Posting keys: KWin's Wayland display cannot be reached (") +
                   std::strerror(errno) + "), so keys and clicks are not posted");
        return nullptr;
    }
    wl_registry* registry = wl_display_get_registry(display);
    org_kde_kwin_fake_input* input = nullptr;
    wl_registry_add_listener(registry, &registryListener, &input);
    if (wl_display_roundtrip(display) < 0 || input == nullptr) {
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        log.append("Posting keys: KWin does not offer its fake input to this program, so keys and clicks are "
                   "not posted. KWin offers it to a program whose installed desktop entry starts this "
                   "executable and says X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input (scripts/run.sh "
                   "makes one for a build)");
        return nullptr;
    }
    org_kde_kwin_fake_input_authenticate(input, "Fernwright", "Posting the keys and clicks of its actions");
    return std::unique_ptr<KwinFakeInput>(new KwinFakeInput(display, registry, input));
}

KwinFakeInput::KwinFakeInput(wl_display* display, wl_registry* registry, org_kde_kwin_fake_input* input)
    : display_(display)
    , registry_(registry)
    , input_(input) {}

KwinFakeInput::~KwinFakeInput() {
    org_kde_kwin_fake_input_destroy(input_);
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

bool KwinFakeInput::post(const std::function<bool(Posting&)>& post) {
    const std::lock_guard guard(lock_);
    FakePosting posting(*this);
    const bool posted = post(posting);
    // Back once KWin has taken it in: what the caller does next (a shortcut put back) comes after it.
    return roundTrip() && posted;
}

bool KwinFakeInput::warp(Point to) {
    const std::lock_guard guard(lock_);
    return moveTo(to);
}

bool KwinFakeInput::moveTo(Point to) {
    org_kde_kwin_fake_input_pointer_motion_absolute(input_, wl_fixed_from_double(to.x),
                                                    wl_fixed_from_double(to.y));
    return roundTrip();
}

bool KwinFakeInput::roundTrip() {
    return wl_display_roundtrip(display_) >= 0;
}

} // namespace fw
