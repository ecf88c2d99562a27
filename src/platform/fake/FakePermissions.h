#pragma once

#include "platform/Permissions.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Trusted unless a test says otherwise. Calls are journalled as "permissions.trusted" and
// "permissions.prompt", and showing the settings as "permissions.settings"; a failing check answers not
// trusted.
class FakePermissions : public Permissions {
public:
    explicit FakePermissions(FakeJournal& journal)
        : journal_(journal) {}

    void setTrusted(bool trusted) { trusted_ = trusted; }

    bool isTrusted() const override;
    bool requestTrust() override;
    void openAccessibilitySettings() override;

private:
    FakeJournal& journal_;
    bool trusted_ = true;
};

} // namespace fw
