#include "platform/linux/wayland/gnome/GnomeAccelerator.h"

#include "platform/linux/keys/Keysyms.h"

#include <xkbcommon/xkbcommon.h>

namespace fw {

std::optional<std::string> gnomeAccelerator(const InputTap::Swallowable::Press& press,
                                            const KeysymAt& keysymAt) {
    const auto keysym = keysymOfKeyAtPlace(press.code, keysymAt);
    char name[64] = {};
    if (!keysym || xkb_keysym_get_name(*keysym, name, sizeof name) <= 0) {
        return std::nullopt;
    }
    struct Modifier {
        std::uint64_t flag;
        const char* name;
    };
    static constexpr Modifier modifiers[] = {{Keysyms::controlFlag, "<Control>"},
                                             {Keysyms::optionFlag, "<Alt>"},
                                             {Keysyms::shiftFlag, "<Shift>"},
                                             {Keysyms::commandFlag, "<Super>"}};
    std::string accelerator;
    for (const auto& modifier : modifiers) {
        if (press.flags & modifier.flag) {
            accelerator += modifier.name;
        }
    }
    return accelerator + name;
}

} // namespace fw
