#pragma once

#include <cstdint>
#include <linux/input-event-codes.h>
#include <vector>

namespace fw {

// F5 and the function keys past F12 the test desktops' US layout types a symbol at: the program's key code,
// the key's evdev code, and what a GTK window names the symbol the layout types there (XF86Tools at F13's
// place, nothing at F19's).
struct FunctionKeyPlace {
    std::int64_t keyCode;
    std::uint16_t evdev;
    const char* arrives;
};

inline const std::vector<FunctionKeyPlace> functionKeyPlaces = {
    {96, KEY_F5, "F5"},        {105, KEY_F13, "Tools"},      {107, KEY_F14, "Launch5"},
    {113, KEY_F15, "Launch6"}, {106, KEY_F16, "Launch7"},    {64, KEY_F17, "Launch8"},
    {79, KEY_F18, "Launch9"},  {90, KEY_F20, "AudioMicMute"}};

} // namespace fw
