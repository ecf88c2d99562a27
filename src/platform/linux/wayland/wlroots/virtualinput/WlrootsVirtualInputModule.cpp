// The wlroots virtual input module: the only part of the program that links the Wayland client library for
// wlroots compositors, loaded at the first connect to their virtual keyboard (see WlrootsVirtualInput.h).
#include "platform/linux/wayland/WaylandDisplayEnded.h"
#include "platform/linux/wayland/wlroots/WlrootsVirtualInput.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>
#include <wayland-client.h>

namespace fw {
namespace {

constexpr std::uint32_t keymapFormatXkbV1 = 1; // wl_keyboard.keymap_format

// What the registry announces that the connection binds: the first seat and the two managers.
struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

template <typename Proxy>
void bindOnce(Proxy*& into, wl_registry* registry, std::uint32_t name, const wl_interface& interface) {
    if (into == nullptr) {
        into = static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, 1));
    }
}

void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        bindOnce(globals.seat, registry, name, wl_seat_interface);
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        bindOnce(globals.keyboards, registry, name, zwp_virtual_keyboard_manager_v1_interface);
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        bindOnce(globals.pointers, registry, name, zwlr_virtual_pointer_manager_v1_interface);
    }
}

void withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{announced, withdrawn};

class VirtualInputConnection final : public WlrootsVirtualInput::Connection {
public:
    explicit VirtualInputConnection(wl_display* display)
        : display_(display) {}
    VirtualInputConnection(const VirtualInputConnection&) = delete;
    VirtualInputConnection& operator=(const VirtualInputConnection&) = delete;
    ~VirtualInputConnection() override {
        if (keyboard_ != nullptr) {
            zwp_virtual_keyboard_v1_destroy(keyboard_);
        }
        if (pointer_ != nullptr) {
            zwlr_virtual_pointer_v1_destroy(pointer_);
        }
        // Neither manager's first version has a request that ends it: the proxies go with the connection.
        if (globals_.keyboards != nullptr) {
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(globals_.keyboards));
        }
        if (globals_.pointers != nullptr) {
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(globals_.pointers));
        }
        if (globals_.seat != nullptr) {
            wl_seat_destroy(globals_.seat);
        }
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }

    // Makes the keyboard, and the pointer where the compositor offers one; why not where it cannot.
    std::string make() {
        // The registry serves these binds alone: later round trips dispatch no announcement to it.
        const std::unique_ptr<wl_registry, void (*)(wl_registry*)> registry(wl_display_get_registry(display_),
                                                                            wl_registry_destroy);
        wl_registry_add_listener(registry.get(), &registryListener, &globals_);
        if (wl_display_roundtrip(display_) < 0) {
            return "the compositor does not answer";
        }
        if (globals_.keyboards == nullptr || globals_.seat == nullptr) {
            return "the compositor offers no virtual keyboard (zwp_virtual_keyboard_manager_v1)";
        }
        keyboard_ =
            zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals_.keyboards, globals_.seat);
        if (wl_display_roundtrip(display_) < 0) {
            return "the compositor refuses this program a virtual keyboard";
        }
        return {};
    }

    void keymap(int fd, std::uint32_t size) override {
        zwp_virtual_keyboard_v1_keymap(keyboard_, keymapFormatXkbV1, fd, size);
    }
    void key(std::uint32_t time, std::uint16_t code, bool down) override {
        zwp_virtual_keyboard_v1_key(keyboard_, time, code,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                   std::uint32_t group) override {
        zwp_virtual_keyboard_v1_modifiers(keyboard_, depressed, latched, locked, group);
    }
    bool hasPointer() const override { return globals_.pointers != nullptr; }
    void moveTo(std::uint32_t time, std::uint32_t x, std::uint32_t y, std::uint32_t xExtent,
                std::uint32_t yExtent) override {
        zwlr_virtual_pointer_v1_motion_absolute(pointer(), time, x, y, xExtent, yExtent);
        zwlr_virtual_pointer_v1_frame(pointer());
    }
    void button(std::uint32_t time, std::uint16_t code, bool down) override {
        zwlr_virtual_pointer_v1_button(
            pointer(), time, code, down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer());
    }
    bool roundTrip() override { return wl_display_roundtrip(display_) >= 0; }
    bool broken() const override { return waylandDisplayEnded(display_); }

private:
    // Made at the first move or button, not before: sway 1.7 (wlroots 0.15) may crash when the seat's last
    // pointer goes while Xwayland runs, as this one does when the program quits on a sway without a mouse, so
    // a person who posts no clicks never has one. No way of letting it go spares sway: destroyed before the
    // keyboard or after it, moved off Xwayland's windows first, or left to the connection's end.
    zwlr_virtual_pointer_v1* pointer() {
        if (pointer_ == nullptr) {
            pointer_ =
                zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals_.pointers, globals_.seat);
            // The compositor puts a new pointer on the seat as it comes: a motion sent with it was lost.
            wl_display_roundtrip(display_);
        }
        return pointer_;
    }

    wl_display* const display_;
    Globals globals_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

} // namespace
} // namespace fw

extern "C" fw::WlrootsVirtualInput::Connection* fwWlrootsVirtualInput(const char* display, std::string& why) {
    static_assert(std::is_same_v<decltype(fwWlrootsVirtualInput), fw::WlrootsVirtualInput::Entry>);
    wl_display* connected = wl_display_connect(*display == '\0' ? nullptr : display);
    if (connected == nullptr) {
        why =
            std::string("the compositor's Wayland display cannot be reached (") + std::strerror(errno) + ")";
        return nullptr;
    }
    auto connection = std::make_unique<fw::VirtualInputConnection>(connected);
    why = connection->make();
    return why.empty() ? connection.release() : nullptr;
}
