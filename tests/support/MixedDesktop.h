#pragma once

#include "platform/Platform.h"
#include "platform/fake/FakeDesktop.h"

#include <type_traits>

namespace fw {

// The platform of tests that run some real services and the in-memory desktop's for all the others, so a
// test still feeds input and reads the journal as usual. The services given must outlive it.
class MixedDesktop : public Platform {
public:
    // The real services; an absent one is the fake desktop's.
    struct Real {
        Accessibility* accessibility = nullptr;
        Displays* displays = nullptr;
        Workspace* workspace = nullptr;
        MultitouchSource* multitouchSource = nullptr;
        DeviceRegistry* deviceRegistry = nullptr;
        InputTap* inputTap = nullptr;
    };

    MixedDesktop(FakeDesktop& fake, Real real)
        : fake_(fake)
        , real_(real) {}

    Accessibility& accessibility() override { return either(real_.accessibility, fake_.accessibility()); }
    Displays& displays() override { return either(real_.displays, fake_.displays()); }
    Workspace& workspace() override { return either(real_.workspace, fake_.workspace()); }
    MultitouchSource& multitouchSource() override {
        return either(real_.multitouchSource, fake_.multitouchSource());
    }
    DeviceRegistry& deviceRegistry() override { return either(real_.deviceRegistry, fake_.deviceRegistry()); }
    FakePointer& pointer() override { return fake_.pointer(); }
    FakeEventPoster& eventPoster() override { return fake_.eventPoster(); }
    FakeProcessLauncher& processLauncher() override { return fake_.processLauncher(); }
    FakePermissions& permissions() override { return fake_.permissions(); }
    FakeUserDefaults& userDefaults() override { return fake_.userDefaults(); }
    FakeSystemPreferences& systemPreferences() override { return fake_.systemPreferences(); }
    InputTap& inputTap() override { return either(real_.inputTap, fake_.inputTap()); }
    FakeDesktopCommands& desktopCommands() override { return fake_.desktopCommands(); }

    // The in-memory desktop behind the services that are not real.
    FakeDesktop& fake() { return fake_; }

private:
    template <class Service> static Service& either(Service* real, std::type_identity_t<Service>& fake) {
        return real != nullptr ? *real : fake;
    }

    FakeDesktop& fake_;
    Real real_;
};

} // namespace fw
