/*
 * Looks up the keysym the layout types at the press's key place and names it with the press's
 * modifier flags. No keysym gives no accelerator.
 */
#include "platform/linux/wayland/gnome/GnomeAccelerator.h"

#include "platform/linux/keys/GnomeAcceleratorText.h"

namespace fw {

std::optional<std::string> gnomeAccelerator(const InputTap::Swallowable::Press& press,
                                            const KeysymAt& keysymAt) {
    const auto keysym = keysymOfKeyAtPlace(press.code, keysymAt);
    return keysym ? gnomeAcceleratorText(*keysym, press.flags) : std::nullopt;
}

} // namespace fw
