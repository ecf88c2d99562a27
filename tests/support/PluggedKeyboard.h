#pragma once

#include "support/TouchRecording.h"
#include "support/UmockdevTestbed.h"

#include <string>

namespace fw::testing {

// Plugs the fixtures' emulated keyboard in now, its recorded keys playing from the moment a reader opens it.
// Plugged in only once the engine runs: present from the start, it would play its keys as soon as the tap
// opens it, which on a loaded machine can come before the tap is switched on, and those keys are gone.
inline void plugInKeyboard(UmockdevTestbed& bed, const std::string& recording) {
    const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";
    bed.addFromFile(fixtures + "keyboard.umockdev");
    bed.events("/dev/input/event3", TouchRecording::load(fixtures + recording).evemu());
    bed.uevent("/sys/devices/platform/i8042/serio0/input/input3/event3", "add");
}

// Plays the recording on the fixtures' keyboard, plugged in and opened before, from now. For a keyboard that
// must answer questions (its keys) from the start: umockdev answers them only on a node opened after they
// were loaded, so such a keyboard cannot wait to be plugged in until its reader is switched on; its keys do.
inline void playKeys(UmockdevTestbed& bed, const std::string& recording) {
    bed.events("/dev/input/event3",
               TouchRecording::load(std::string(FW_FIXTURES_DIR) + "/evdev/" + recording).evemu());
}

} // namespace fw::testing
