#include "platform/linux/keys/KeyboardLayout.h"

#include "platform/linux/keys/KeyboardLayoutSource.h"
#include "platform/linux/keys/XkbKeymap.h"
#include "support/LayoutWatchNoticed.h"
#include "support/PrivateDbusSession.h"
#include "support/TemporaryFolder.h"

#include <atomic>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <systemd/sd-bus.h>
#include <thread>

namespace fw {
namespace {

TEST(KeyboardLayoutTest, GnomesActiveSourceIsTheMostRecentlyUsedOneStillListed) {
    const std::vector<InputSource> sources{{"xkb", "us"}, {"ibus", "anthy"}, {"xkb", "de+nodeadkeys"}};
    struct Case {
        std::vector<InputSource> recent;
        unsigned current;
        std::optional<KeyboardLayout> expected;
    };
    const Case cases[] = {
        {{{"xkb", "de+nodeadkeys"}, {"xkb", "us"}},
         0,
         KeyboardLayout{.layout = "de", .variant = "nodeadkeys"}},
        {{{"xkb", "fr"}, {"ibus", "anthy"}, {"xkb", "us"}}, 2, KeyboardLayout{.layout = "us"}}, // fr is gone
        {{}, 2, KeyboardLayout{.layout = "de", .variant = "nodeadkeys"}},                       // `current`
        {{}, 1, KeyboardLayout{.layout = "us"}}, // an input method is not a layout
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(layoutOfInputSources(sources, c.recent, c.current, {}), c.expected);
    }
    EXPECT_EQ(layoutOfInputSources({{"xkb", "us"}}, {}, 0, {"ctrl:nocaps", "compose:ralt"})->options,
              "ctrl:nocaps,compose:ralt");
    EXPECT_EQ(layoutOfInputSources({{"ibus", "anthy"}}, {}, 0, {}), std::nullopt);
}

TEST(KeyboardLayoutTest, KdeAndTheSystemFileAreRead) {
    EXPECT_EQ(layoutOfKxkbrc(
                  "[Layout]\nDisplayNames=,\nLayoutList=us,de\nModel=pc104\nOptions=grp:alt_shift_toggle\n"
                  "Use=true\nVariantList=,nodeadkeys\n"),
              (KeyboardLayout{.model = "pc104",
                              .layout = "us,de",
                              .variant = ",nodeadkeys",
                              .options = "grp:alt_shift_toggle"}));
    EXPECT_EQ(layoutOfKxkbrc("[Layout]\nLayoutList=de\nUse=false\n"), std::nullopt) << "KDE leaves it alone";
    EXPECT_EQ(layoutOfKxkbrc("[Other]\nLayoutList=de\n"), std::nullopt);
    EXPECT_EQ(layoutOfDefaultKeyboard("# KEYBOARD CONFIGURATION FILE\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"fr\"\n"
                                      "XKBVARIANT=\"\"\nXKBOPTIONS=\"\"\n\nBACKSPACE=\"guess\"\n"),
              (KeyboardLayout{.model = "pc105", .layout = "fr"}));
    EXPECT_EQ(layoutOfDefaultKeyboard("XKBMODEL=pc105\n"), std::nullopt);
}

TEST(KeyboardLayoutTest, TheSourceFallsBackFromTheDesktopToTheSystemFileToXkbsDefault) {
    TemporaryFolder folder;
    const auto system = folder.put("default/keyboard", "XKBLAYOUT=\"de\"\n");
    const KeyboardLayoutSource kde(DesktopFamily::kde,
                                   {.configHome = folder / "config", .systemKeyboard = system});
    EXPECT_EQ(kde.read().layout.layout, "de") << "no kxkbrc yet";
    folder.put("config/kxkbrc", "[Layout]\nLayoutList=fr\nUse=true\n");
    EXPECT_EQ(kde.read().layout.layout, "fr");
    EXPECT_EQ(kde.read().from, "KDE's keyboard settings");
    const KeyboardLayoutSource other(DesktopFamily::other,
                                     {.configHome = folder / "config", .systemKeyboard = folder / "none"});
    EXPECT_EQ(other.read().layout, KeyboardLayout{});
}

// KDE's keyboard daemon standing in on the session bus: it answers getLayout with the layout it holds and
// announces each switch the test makes, from a thread of its own.
class StandInKeyboardDaemon {
public:
    explicit StandInKeyboardDaemon(std::uint32_t layout)
        : layout_(layout) {
        if (sd_bus_open_user(&bus_) < 0 ||
            sd_bus_add_object(bus_, nullptr, KeyboardLayoutSource::kdeLayoutsPath, &answer, this) < 0 ||
            sd_bus_request_name(bus_, KeyboardLayoutSource::kdeService, 0) < 0) {
            failed_ = true;
            return;
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~StandInKeyboardDaemon() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        sd_bus_flush_close_unref(bus_);
    }
    StandInKeyboardDaemon(const StandInKeyboardDaemon&) = delete;
    StandInKeyboardDaemon& operator=(const StandInKeyboardDaemon&) = delete;

    bool failed() const { return failed_; }
    // As when the person picks another layout in the panel: nothing in kxkbrc changes.
    void switchTo(std::uint32_t layout) {
        layout_ = layout;
        switched_ = true;
    }

private:
    void serve() {
        while (!stop_) {
            if (switched_.exchange(false)) {
                sd_bus_emit_signal(bus_, KeyboardLayoutSource::kdeLayoutsPath,
                                   KeyboardLayoutSource::kdeLayoutsInterface, "layoutChanged", "u",
                                   layout_.load());
            }
            if (sd_bus_process(bus_, nullptr) == 0) {
                sd_bus_wait(bus_, 20'000);
            }
        }
    }
    static int answer(sd_bus_message* m, void* self, sd_bus_error*) {
        if (!sd_bus_message_is_method_call(m, KeyboardLayoutSource::kdeLayoutsInterface, "getLayout")) {
            return 0;
        }
        return sd_bus_reply_method_return(m, "u", static_cast<StandInKeyboardDaemon*>(self)->layout_.load());
    }

    sd_bus* bus_ = nullptr;
    bool failed_ = false;
    std::atomic<std::uint32_t> layout_;
    std::atomic<bool> switched_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A layout picked in KDE's panel is written nowhere: the keyboard daemon has it, and announces each switch.
TEST(KeyboardLayoutTest, OnKdeTheLayoutInUseComesFromTheKeyboardDaemonAndItsSwitchesAreNoticed) {
    const auto bus = PrivateDbusSession::startIfInstalled();
    if (!bus) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    ASSERT_EQ(bus->failure(), "");
    TemporaryFolder folder;
    folder.put("config/kxkbrc", "[Layout]\nLayoutList=us,de\nUse=true\n");
    const KeyboardLayoutSource kde(DesktopFamily::kde,
                                   {.configHome = folder / "config", .systemKeyboard = folder / "none"});
    EXPECT_EQ(kde.read().layout.active, 0u) << "no daemon: the first layout";

    StandInKeyboardDaemon daemon(1);
    ASSERT_FALSE(daemon.failed());
    const auto reading = kde.read();
    EXPECT_EQ(reading.layout, (KeyboardLayout{.layout = "us,de", .active = 1}));
    const auto keymap = XkbKeymap::compile(reading.layout);
    ASSERT_TRUE(keymap);
    EXPECT_EQ(keymap->keyCodeAt(KEY_Y), 6) << "the German Z, where a US keyboard has the Y";

    auto watch = kde.watch();
    daemon.switchTo(0);
    EXPECT_TRUE(noticed(watch));
    EXPECT_EQ(kde.read().layout.active, 0u);
    EXPECT_FALSE(noticed(watch)) << "nothing more was announced";
}

} // namespace
} // namespace fw
