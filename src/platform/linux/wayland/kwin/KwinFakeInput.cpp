#include "platform/linux/wayland/kwin/KwinFakeInput.h"

#include "fake-input-client-protocol.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <poll.h>
#include <thread>
#include <utility>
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
        org_kde_kwin_fake_input_keyboard_key(owner_.connection_.input, code, state(down));
        return true;
    }
    bool lift(std::uint16_t, bool) override { return false; }
    bool button(std::uint16_t code, bool down) override {
        org_kde_kwin_fake_input_button(owner_.connection_.input, code, state(down));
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

std::unique_ptr<KwinFakeInput> KwinFakeInput::connect(EventLog& log, const std::string& display) {
    auto connection = open(display);
    if (!connection) {
        log.append("Posting keys: " + connection.error());
        return nullptr;
    }
    return std::unique_ptr<KwinFakeInput>(new KwinFakeInput(log, display, std::move(*connection)));
}

tl::expected<KwinFakeInput::Connection, std::string> KwinFakeInput::open(const std::string& name) {
    wl_display* display = wl_display_connect(name.empty() ? nullptr : name.c_str());
    if (display == nullptr) {
        return tl::unexpected(std::string("KWin's Wayland display cannot be reached (") +
                              std::strerror(errno) + "), so keys and clicks are not posted");
    }
    Connection connection(display, nullptr);
    org_kde_kwin_fake_input* input = nullptr;
    // The registry serves this one bind and goes before input, which its listener writes to: the round
    // trips of later posts dispatch no announcement to it.
    const std::unique_ptr<wl_registry, void (*)(wl_registry*)> registry(wl_display_get_registry(display),
                                                                        wl_registry_destroy);
    wl_registry_add_listener(registry.get(), &registryListener, &input);
    const bool answered = wl_display_roundtrip(display) >= 0;
    connection.input = input;
    if (!answered || input == nullptr) {
        return tl::unexpected(std::string(
            "KWin does not offer its fake input to this program, so keys and clicks are not posted. KWin "
            "offers it to a program whose installed desktop entry starts this executable and says "
            "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input (scripts/run.sh makes one for a build)"));
    }
    org_kde_kwin_fake_input_authenticate(input, "Fernwright", "Posting the keys and clicks of its actions");
    return connection;
}

KwinFakeInput::Connection::Connection(wl_display* display, org_kde_kwin_fake_input* input)
    : display(display)
    , input(input) {}

KwinFakeInput::Connection::Connection(Connection&& other) noexcept
    : display(std::exchange(other.display, nullptr))
    , input(std::exchange(other.input, nullptr)) {}

KwinFakeInput::Connection& KwinFakeInput::Connection::operator=(Connection&& other) noexcept {
    Connection gone(std::move(*this));
    display = std::exchange(other.display, nullptr);
    input = std::exchange(other.input, nullptr);
    return *this;
}

KwinFakeInput::Connection::~Connection() {
    if (input != nullptr) {
        org_kde_kwin_fake_input_destroy(input);
    }
    if (display != nullptr) {
        wl_display_disconnect(display);
    }
}

bool KwinFakeInput::Connection::broken() const {
    if (display == nullptr || wl_display_get_error(display) != 0) {
        return true;
    }
    // KWin's end closed: the socket reads as hung up, though nothing was sent since.
    pollfd end{wl_display_get_fd(display), POLLIN, 0};
    return ::poll(&end, 1, 0) > 0 && (end.revents & (POLLHUP | POLLERR)) != 0;
}

KwinFakeInput::KwinFakeInput(EventLog& log, std::string display, Connection connection)
    : log_(log)
    , display_(std::move(display))
    , connection_(std::move(connection)) {}

KwinFakeInput::~KwinFakeInput() = default;

bool KwinFakeInput::reconnected() {
    if (!connection_.broken()) {
        return true;
    }
    connection_ = Connection();
    auto opened = open(display_);
    if (!opened) {
        if (!std::exchange(lostTold_, true)) {
            log_.append("Posting keys: KWin ended and its fake input is not back: " + opened.error());
        }
        return false;
    }
    connection_ = std::move(*opened);
    lostTold_ = false;
    log_.append("Posting keys: KWin started again; its fake input is opened again");
    return true;
}

bool KwinFakeInput::post(const std::function<bool(Posting&)>& post) {
    const std::lock_guard guard(lock_);
    if (!reconnected()) {
        return false;
    }
    FakePosting posting(*this);
    const bool posted = post(posting);
    // Back once KWin has taken it in: what the caller does next (a shortcut put back) comes after it.
    return roundTrip() && posted;
}

bool KwinFakeInput::warp(Point to) {
    const std::lock_guard guard(lock_);
    return reconnected() && moveTo(to);
}

bool KwinFakeInput::moveTo(Point to) {
    org_kde_kwin_fake_input_pointer_motion_absolute(connection_.input, wl_fixed_from_double(to.x),
                                                    wl_fixed_from_double(to.y));
    return roundTrip();
}

bool KwinFakeInput::roundTrip() {
    return wl_display_roundtrip(connection_.display) >= 0;
}

} // namespace fw
