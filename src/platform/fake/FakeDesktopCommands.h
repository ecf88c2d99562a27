#pragma once

#include "platform/DesktopCommands.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Takes every command without effect. Calls are journalled as "desktop <command>" ("desktop missionControl",
// "desktop sleep"); a failing call answers "not available on this desktop".
class FakeDesktopCommands : public DesktopCommands {
public:
    explicit FakeDesktopCommands(FakeJournal& journal)
        : journal_(journal) {}

    tl::expected<void, std::string> run(DesktopCommand command) override;

private:
    FakeJournal& journal_;
};

} // namespace fw
