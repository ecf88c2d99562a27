/*
 * Each check journals first. A failure rule makes it answer false whatever trusted_ holds, and
 * requestTrust never changes trusted_.
 */
#include "platform/fake/FakePermissions.h"

namespace fw {

bool FakePermissions::isTrusted() const {
    return !journal_.record("permissions.trusted") && trusted_;
}

bool FakePermissions::requestTrust() {
    return !journal_.record("permissions.prompt") && trusted_;
}

void FakePermissions::openAccessibilitySettings() {
    journal_.record("permissions.settings");
}

} // namespace fw
