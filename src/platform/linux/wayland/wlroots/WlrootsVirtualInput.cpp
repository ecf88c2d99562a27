#include "platform/linux/wayland/wlroots/WlrootsVirtualInput.h"

#include "log/LazyModule.h"
#include "platform/linux/uinput/OwnInputDevices.h"
#include "platform/linux/uinput/UinputOutput.h"
#include "platform/linux/wayland/KeymapFile.h"

#include <chrono>
#include <fmt/format.h>

namespace fw {

namespace {

// Once for the process, as the dynamic loader keeps a library once.
LazyModule& processModule() {
    static LazyModule module(WlrootsVirtualInput::moduleFile,
                             "keys and clicks are not posted through the compositor's virtual keyboard");
    return module;
}

// The protocols' clock: milliseconds of an undefined base, the same for every event of a device.
std::uint32_t now() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

} // namespace

// Sends each key, button and move as it comes. The desktop's layout is asked only when a post places the
// pointer: through sway's IPC, a round trip a key need not wait for.
class WlrootsVirtualInput::VirtualPosting final : public EvdevOutput::Posting {
public:
    explicit VirtualPosting(WlrootsVirtualInput& owner)
        : owner_(owner) {}

    std::set<std::uint16_t> liftable() const override { return {}; }
    bool key(std::uint16_t code, bool down) override {
        owner_.connection_->key(now(), code, down);
        if (down) {
            owner_.down_.insert(code);
        } else {
            owner_.down_.erase(code);
        }
        owner_.keymap_->update(code, down);
        owner_.tellModifiers();
        return true;
    }
    bool lift(std::uint16_t, bool) override { return false; }
    bool button(std::uint16_t code, bool down) override {
        if (!owner_.connection_->hasPointer()) {
            return false;
        }
        owner_.connection_->button(now(), code, down);
        return true;
    }
    bool move(Point to) override {
        if (!placesPointer()) {
            return false;
        }
        const Rect& layout = **layout_;
        const auto x = static_cast<std::uint32_t>(pointerAxisValue(to.x, layout.minX(), layout.width()));
        const auto y = static_cast<std::uint32_t>(pointerAxisValue(to.y, layout.minY(), layout.height()));
        // Xwayland takes a button only after a motion inside its window, and the pointer coming from
        // elsewhere only enters it, while a move to where it is already moves nothing: it comes from a step
        // beside the point, inside the same pixel.
        owner_.connection_->moveTo(now(), x > 0 ? x - 1 : x + 1, y, kOwnPointerAxisSteps,
                                   kOwnPointerAxisSteps);
        owner_.connection_->moveTo(now(), x, y, kOwnPointerAxisSteps, kOwnPointerAxisSteps);
        return true;
    }
    bool placesPointer() const override {
        if (!owner_.connection_->hasPointer()) {
            return false;
        }
        if (!layout_) {
            layout_ = owner_.parts_.layout ? owner_.parts_.layout() : std::nullopt;
        }
        return layout_->has_value();
    }

private:
    WlrootsVirtualInput& owner_;
    mutable std::optional<std::optional<Rect>> layout_; // asked once a post places the pointer
};

std::unique_ptr<WlrootsVirtualInput> WlrootsVirtualInput::connect(Parts parts) {
    return connect(std::move(parts), processModule());
}

std::unique_ptr<WlrootsVirtualInput> WlrootsVirtualInput::connect(Parts parts, LazyModule& module) {
    auto* entry = module.entry<Entry>(entryName);
    if (entry == nullptr) {
        return nullptr; // the module's log line says why
    }
    return connect(std::move(parts), *entry);
}

std::unique_ptr<WlrootsVirtualInput> WlrootsVirtualInput::connect(Parts parts, Entry& entry) {
    std::unique_ptr<WlrootsVirtualInput> input(new WlrootsVirtualInput(std::move(parts), entry));
    tl::expected<void, std::string> opened;
    {
        const std::lock_guard guard(input->lock_);
        opened = input->open();
    }
    if (!opened) {
        input->parts_.log.append("Posting keys: " + opened.error() + ", so keys and clicks are not posted");
        return nullptr;
    }
    return input;
}

WlrootsVirtualInput::WlrootsVirtualInput(Parts parts, Entry& entry)
    : parts_(std::move(parts))
    , entry_(entry)
    , uncompiled_(parts_.log,
                  "Posting keys: the keyboard layout the person switched to cannot be compiled, so "
                  "posted keys go out on the layout before it") {}

WlrootsVirtualInput::~WlrootsVirtualInput() {
    const std::lock_guard guard(lock_);
    if (!connection_ || connection_->broken() || down_.empty()) {
        return;
    }
    for (const std::uint16_t code : down_) {
        connection_->key(now(), code, false);
    }
    connection_->modifiers(0, 0, 0, told_ ? told_->layout : 0);
    connection_->roundTrip();
}

bool WlrootsVirtualInput::post(const std::function<bool(Posting&)>& post) {
    const std::lock_guard guard(lock_);
    if (!reconnected()) {
        return false;
    }
    if (!followLayout()) {
        uncompiled_.tell();
    }
    VirtualPosting posting(*this);
    const bool posted = post(posting);
    // Back once the compositor has taken it in: what the caller does next (a binding put back) comes after.
    return connection_->roundTrip() && posted;
}

tl::expected<void, std::string> WlrootsVirtualInput::open() {
    std::string why;
    connection_.reset(entry_(parts_.display.c_str(), why));
    layout_.reset();
    keymap_.reset();
    told_.reset();
    down_.clear();
    if (!connection_) {
        return tl::unexpected(why);
    }
    auto followed = followLayout();
    if (followed && !connection_->roundTrip()) {
        followed = tl::unexpected(std::string("the compositor refuses the virtual keyboard's keymap"));
    }
    if (!followed) {
        connection_.reset();
    }
    return followed;
}

tl::expected<void, std::string> WlrootsVirtualInput::followLayout() {
    const auto reading = parts_.layouts.read();
    if (layout_ == reading.layout) {
        return {};
    }
    auto compiled = XkbKeymap::compile(reading.layout);
    if (!compiled) {
        return tl::unexpected(compiled.error());
    }
    const auto file = KeymapFile::of(compiled->text());
    if (!file) {
        return tl::unexpected(file.error());
    }
    connection_->keymap(file->fd.get(), file->size);
    layout_ = reading.layout;
    keymap_.emplace(std::move(*compiled));
    // The compositor starts the new keymap with no modifiers; those of keys still down follow them over.
    for (const std::uint16_t code : down_) {
        keymap_->update(code, true);
    }
    told_.reset();
    tellModifiers();
    return {};
}

void WlrootsVirtualInput::tellModifiers() {
    const auto modifiers = keymap_->modifiers();
    if (told_ == modifiers) {
        return;
    }
    connection_->modifiers(modifiers.depressed, modifiers.latched, modifiers.locked, modifiers.layout);
    told_ = modifiers;
}

bool WlrootsVirtualInput::reconnected() {
    if (connection_ && !connection_->broken()) {
        return true;
    }
    const bool had = connection_ != nullptr;
    const auto opened = open();
    if (!opened) {
        if (!std::exchange(lostTold_, true)) {
            parts_.log.append(
                fmt::format("Posting keys: {}: {}, so keys and clicks are not posted until it is back",
                            had ? "the compositor ended and its virtual keyboard is not back"
                                : "the compositor's virtual keyboard cannot be made",
                            opened.error()));
        }
        return false;
    }
    lostTold_ = false;
    return true;
}

} // namespace fw
