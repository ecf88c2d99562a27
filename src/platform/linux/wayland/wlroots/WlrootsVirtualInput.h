#pragma once

#include "log/EventLog.h"
#include "platform/Geometry.h"
#include "platform/linux/OnceNotice.h"
#include "platform/linux/evdev/EvdevOutput.h"
#include "platform/linux/keys/KeyboardLayoutSource.h"
#include "platform/linux/keys/XkbKeymap.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tl/expected.hpp>

namespace fw {

class LazyModule;

// Posting through the virtual keyboard and pointer that compositors built on wlroots (sway among them) offer
// every client (zwp_virtual_keyboard_v1, zwlr_virtual_pointer_v1), on a Wayland connection of the program's
// own: its windows are Xwayland's. To the compositor the keyboard is a device of its own, with the person's
// keyboard layout as its keymap and modifiers of its own, which it tells the compositor after each key that
// changes them (the compositor takes a virtual keyboard's modifiers as told, never from its keys). So a
// posted key carries exactly the modifiers pressed on this keyboard, whatever the person holds on theirs:
// there is nothing of theirs to let go of. A button goes where the pointer was last moved, across the whole
// layout of outputs (the desktop's layout in global coordinates spans it).
//
// The Wayland client library is linked only by a module of the program's own
// (libfernwright-wlroots-virtual-input.so, built from virtualinput/), loaded at the first connect, which only
// happens on a wlroots session. A compositor that ended takes the connection with it: the next post connects
// again. Any thread.
class WlrootsVirtualInput final : public EvdevOutput {
public:
    // What the module gives: one connection to the compositor with a virtual keyboard on its seat, and a
    // virtual pointer where the compositor offers them, made at the first move or button.
    class Connection {
    public:
        virtual ~Connection() = default;
        // The keyboard's keymap: a file the compositor maps, in XKB's text format.
        virtual void keymap(int fd, std::uint32_t size) = 0;
        // time: milliseconds on one clock.
        virtual void key(std::uint32_t time, std::uint16_t code, bool down) = 0;
        virtual void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                               std::uint32_t group) = 0;
        // Whether the compositor offers a virtual pointer.
        virtual bool hasPointer() const = 0;
        // The pointer to x of xExtent and y of yExtent across the layout of outputs, as one frame.
        virtual void moveTo(std::uint32_t time, std::uint32_t x, std::uint32_t y, std::uint32_t xExtent,
                            std::uint32_t yExtent) = 0;
        // A button down or up, as one frame.
        virtual void button(std::uint32_t time, std::uint16_t code, bool down) = 0;
        // Sends what was asked and waits until the compositor has taken it in; false when the connection
        // broke (the compositor ended, or refused a request).
        virtual bool roundTrip() = 0;
        virtual bool broken() const = 0;
    };

    static constexpr const char* moduleFile = "libfernwright-wlroots-virtual-input.so";
    // The module's one entry, with C linkage so it is found by this name: the connection on the Wayland
    // display of that name (the session's own when empty), or none, with why set to why not.
    static constexpr const char* entryName = "fwWlrootsVirtualInput";
    using Entry = Connection*(const char* display, std::string& why);

    // The desktop's whole layout in global coordinates, which the pointer's moves span; none when unknown.
    using LayoutBounds = std::function<std::optional<Rect>()>;

    struct Parts {
        EventLog& log;
        KeyboardLayoutSource layouts; // the person's keyboard layout, read afresh at each post
        LayoutBounds layout;
        std::string display{}; // the Wayland display; the session's own when empty
    };

    // The virtual keyboard and pointer, through the module beside the program or in its installed folder;
    // none, after one log line saying why, where the compositor offers no virtual keyboard or the person's
    // layout cannot be compiled.
    static std::unique_ptr<WlrootsVirtualInput> connect(Parts parts);
    // Through the module that module loads (the tests').
    static std::unique_ptr<WlrootsVirtualInput> connect(Parts parts, LazyModule& module);
    // Through that entry.
    static std::unique_ptr<WlrootsVirtualInput> connect(Parts parts, Entry& entry);
    // Lets go of the keys still down on the keyboard: the clients would repeat them for good.
    ~WlrootsVirtualInput() override;
    WlrootsVirtualInput(const WlrootsVirtualInput&) = delete;
    WlrootsVirtualInput& operator=(const WlrootsVirtualInput&) = delete;

    // The keymap follows the person's layout: where it changed since the last post, the compositor is given
    // the new one first. Back once the compositor has taken everything in. A post that finds the
    // connection broken connects again first; where that fails, nothing is posted and the log says so once.
    bool post(const std::function<bool(Posting&)>& post) override;

private:
    class VirtualPosting;

    WlrootsVirtualInput(Parts parts, Entry& entry);
    // Holding lock_: a connection with the keymap of the person's layout given, or why there is none.
    tl::expected<void, std::string> open();
    // Holding lock_: gives the compositor the keymap of the layout the person has now, where it changed.
    tl::expected<void, std::string> followLayout();
    // Holding lock_: tells the compositor the modifiers and layout the keys down on the keyboard make, where
    // they changed since it was last told.
    void tellModifiers();
    // Holding lock_: connects again where the compositor ended since the last post.
    bool reconnected();

    Parts parts_;
    Entry& entry_;
    OnceNotice uncompiled_; // a layout the person switched to cannot be compiled
    std::mutex lock_;       // guards everything below
    std::unique_ptr<Connection> connection_;
    std::optional<KeyboardLayout> layout_;     // the one the keymap was compiled from
    std::optional<XkbKeymap> keymap_;          // the keymap given, with the state of the keys down on it
    std::optional<XkbKeymap::Modifiers> told_; // what the compositor was last told of the modifiers
    std::set<std::uint16_t> down_;             // keys down on the keyboard
    bool lostTold_ = false;                    // the log said the connection is not there
};

} // namespace fw
