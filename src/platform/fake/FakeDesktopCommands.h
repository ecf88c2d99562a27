#pragma once

#include "platform/DesktopCommands.h"
#include "platform/fake/FakeJournal.h"

namespace fw {

// Takes every command without effect. Calls are journalled as "desktop <command>" ("desktop missionControl",
// "desktop sleep", "desktop previousApplication"); a failing call answers "not available on this desktop".
// It has an application switcher of its own unless told otherwise.
class FakeDesktopCommands : public DesktopCommands {
public:
    explicit FakeDesktopCommands(FakeJournal& journal)
        : journal_(journal) {}

    tl::expected<void, std::string> run(DesktopCommand command) override;
    bool hasApplicationSwitcher() override { return hasSwitcher; }
    tl::expected<void, std::string> switchToPreviousApplication() override;

    bool hasSwitcher = true;

private:
    tl::expected<void, std::string> answer(std::string_view name);

    FakeJournal& journal_;
};

} // namespace fw
