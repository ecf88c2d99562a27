#pragma once

#include "ui/Dialogs.h"

#include <string>

namespace fw {

// The notice for a switch whose new position could not be kept (a configuration folder that cannot be
// written, a full disk): the switch stays as it was, and the person learns why rather than meet the old
// setting at the next start. change: what was asked, as in "disable gestures".
ModalQuestion unstoredSettingNotice(const std::string& change, const std::string& reason);

} // namespace fw
