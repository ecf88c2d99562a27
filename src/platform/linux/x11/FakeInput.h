#pragma once

#include "platform/linux/x11/KeyHolders.h"
#include "platform/linux/x11/PostedInputLedger.h"
#include "platform/linux/x11/XcbConnection.h"

#include <cstdint>

namespace fw {

// Input the program makes through XTest, each event written in the ledger before the server has it, so the
// tap never sees an event before its record.

// A key or button pressed or released on the XTest keyboard or pointer. False when the server refused it.
bool fakeInput(XcbConnection& x, PostedInputLedger& ledger, std::uint8_t type, std::uint32_t detail,
               std::int64_t marker);

// A key pressed or released on one keyboard device: the XTest one through the core request, any other as
// that device's own event, written as a lift.
bool fakeKeyOn(XcbConnection& x, PostedInputLedger& ledger, const KeyDevice& device, bool down,
               xcb_keycode_t keycode, std::int64_t marker);

} // namespace fw
