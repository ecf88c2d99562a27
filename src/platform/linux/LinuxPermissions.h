#pragma once

#include "platform/Permissions.h"
#include "platform/linux/OnceNotice.h"

namespace fw {

// Reading other programs' input and windows is not built for Linux yet, so the program is never trusted:
// the engine and the key echo take their "no permission" paths. Asking changes nothing.
class LinuxPermissions final : public Permissions {
public:
    explicit LinuxPermissions(EventLog& log)
        : notice_(log, "Permissions: observing input and controlling windows is not built for Linux yet; "
                       "Fernwright counts as not trusted") {}

    bool isTrusted() const override;
    bool requestTrust() override;

private:
    mutable OnceNotice notice_;
};

} // namespace fw
