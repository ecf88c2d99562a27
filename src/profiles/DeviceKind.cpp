/*
 * Maps a device kind to its log label and a hardware family id to a kind.
 */
#include "profiles/DeviceKind.h"

namespace fw {

std::string_view label(DeviceKind kind) {
    return kind == DeviceKind::magicMouse ? "Magic Mouse" : "Trackpad";
}

DeviceKind deviceKindForFamilyID(std::int64_t familyID) {
    return familyID == 112 || familyID == 113 ? DeviceKind::magicMouse : DeviceKind::trackpad;
}

} // namespace fw
