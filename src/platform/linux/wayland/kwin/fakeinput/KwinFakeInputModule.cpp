// The KWin fake input module: the only part of the program that links the Wayland client library, loaded
// at the first connect to KWin's fake input (see KwinFakeInput.h).
#include "fake-input-client-protocol.h"
#include "platform/linux/wayland/WaylandDisplayEnded.h"
#include "platform/linux/wayland/kwin/KwinFakeInput.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>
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

class FakeInputConnection final : public KwinFakeInput::Connection {
public:
    explicit FakeInputConnection(wl_display* display)
        : display_(display) {}
    FakeInputConnection(const FakeInputConnection&) = delete;
    FakeInputConnection& operator=(const FakeInputConnection&) = delete;
    ~FakeInputConnection() override {
        if (input_ != nullptr) {
            org_kde_kwin_fake_input_destroy(input_);
        }
        wl_display_disconnect(display_);
    }

    // Binds the fake input where KWin offers it to this program.
    bool bind() {
        // The registry serves this one bind and goes before input_, which its listener writes to: the
        // round trips of later posts dispatch no announcement to it.
        const std::unique_ptr<wl_registry, void (*)(wl_registry*)> registry(wl_display_get_registry(display_),
                                                                            wl_registry_destroy);
        wl_registry_add_listener(registry.get(), &registryListener, &input_);
        const bool answered = wl_display_roundtrip(display_) >= 0;
        if (!answered || input_ == nullptr) {
            return false;
        }
        org_kde_kwin_fake_input_authenticate(input_, "Fernwright",
                                             "Posting the keys and clicks of its actions");
        return true;
    }

    void key(std::uint16_t code, bool down) override {
        org_kde_kwin_fake_input_keyboard_key(input_, code, state(down));
    }
    void button(std::uint16_t code, bool down) override {
        org_kde_kwin_fake_input_button(input_, code, state(down));
    }
    void moveTo(double x, double y) override {
        org_kde_kwin_fake_input_pointer_motion_absolute(input_, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
    }
    bool roundTrip() override { return wl_display_roundtrip(display_) >= 0; }
    bool broken() const override { return waylandDisplayEnded(display_); }

private:
    wl_display* const display_;
    org_kde_kwin_fake_input* input_ = nullptr;
};

} // namespace
} // namespace fw

extern "C" fw::KwinFakeInput::Connection* fwKwinFakeInput(const char* display, std::string& why) {
    static_assert(std::is_same_v<decltype(fwKwinFakeInput), fw::KwinFakeInput::Entry>);
    wl_display* connected = wl_display_connect(*display == '\0' ? nullptr : display);
    if (connected == nullptr) {
        why = std::string("KWin's Wayland display cannot be reached (") + std::strerror(errno) +
              "), so keys and clicks are not posted";
        return nullptr;
    }
    auto connection = std::make_unique<fw::FakeInputConnection>(connected);
    if (!connection->bind()) {
        why = "KWin does not offer its fake input to this program, so keys and clicks are not posted. KWin "
              "offers it to a program whose installed desktop entry starts this executable and says "
              "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input (scripts/run.sh makes one for a build)";
        return nullptr;
    }
    return connection.release();
}
