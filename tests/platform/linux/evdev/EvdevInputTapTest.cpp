#include "platform/linux/evdev/EvdevInputTap.h"

#include "base/ThreadTimerLoop.h"
#include "platform/linux/LinuxInputTap.h"
#include "platform/linux/keys/Keysyms.h"
#include "support/Eventually.h"
#include "support/LogMessages.h"
#include "support/PluggedKeyboard.h"
#include "support/TemporaryFolder.h"
#include "support/TouchRecording.h"
#include "support/UmockdevTestbed.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace fw {
namespace {

using namespace ::testing;
using fw::testing::TouchRecording;
using fw::testing::UmockdevTestbed;

const std::string fixtures = std::string(FW_FIXTURES_DIR) + "/evdev/";
const std::string mouseSys =
    "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/0003:046D:C077.0004/input/input24/event5";
constexpr std::uint64_t control = Keysyms::controlFlag, option = Keysyms::optionFlag;

// Runs the callback on the tap's own thread, at once.
struct InlineExecutor final : Executor {
    void post(std::function<void()> work) override { work(); }
};

// What a tap reported, for the test's thread.
class Reports {
public:
    InputTap::Callback callback() {
        return [this](const InputEvent& event) {
            const std::lock_guard guard(lock_);
            events_.push_back(event);
            changed_.notify_all();
            return false;
        };
    }
    std::vector<InputEvent> waitFor(std::size_t count) {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(10), [&] { return events_.size() >= count; });
        return events_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<InputEvent> events_;
};

class EvdevInputTapTest : public ::testing::Test {
protected:
    void plug(const std::string& device, const std::string& node, const std::string& recording) {
        bed->addFromFile(fixtures + device);
        bed->events(node, TouchRecording::load(fixtures + recording).evemu());
    }
    LinuxInputTap waylandTap(std::function<void(bool)> releaseRelayGrabs = {},
                             std::function<void(bool)> liftShortcuts = {}) {
        const auto system = folder.put("keyboard", "XKBLAYOUT=\"us\"\n");
        return LinuxInputTap(
            log, tl::unexpected(std::string("the session is Wayland")), ledger,
            EvdevInput{.layouts = KeyboardLayoutSource(
                           DesktopFamily::other, {.configHome = folder / "config", .systemKeyboard = system}),
                       .doubleClickInterval = [] { return 0.4; },
                       .releaseRelayGrabs = std::move(releaseRelayGrabs),
                       .liftShortcuts = std::move(liftShortcuts)});
    }
    static InputTap::Options everything() {
        using T = InputEventType;
        return {.eventMask = eventMask({T::keyDown, T::keyUp, T::flagsChanged, T::leftMouseDown,
                                        T::leftMouseUp, T::rightMouseDown, T::rightMouseUp}),
                .mode = InputTap::Mode::listenOnly};
    }

    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point(); }};
    std::optional<UmockdevTestbed> bed =
        fw::testing::insideUmockdev() ? std::make_optional<UmockdevTestbed>() : std::nullopt;
    TemporaryFolder folder;
    PostedInputLedger ledger;
    InlineExecutor executor;
    Reports reports;
};

// The desktop's shortcuts stay let go while the editor captures keys or the process is stopped, and are
// taken again only once neither holds; the device grabs follow the stop alone.
TEST_F(EvdevInputTapTest, ShortcutsAreLetGoWhileKeysAreCapturedOrTheProcessIsStopped) {
    std::vector<std::string> told;
    LinuxInputTap tap = waylandTap([&](bool released) { told.push_back(released ? "let go" : "grab"); },
                                   [&](bool lifted) { told.push_back(lifted ? "lift" : "register"); });
    const struct {
        const char* step;
        std::function<void()> act;
        std::vector<std::string> told;
    } steps[] = {
        {"capture", [&] { tap.setCapturingKeys(true); }, {"lift"}},
        {"capture ends", [&] { tap.setCapturingKeys(false); }, {"register"}},
        {"capture", [&] { tap.setCapturingKeys(true); }, {"lift"}},
        {"stop", [&] { EXPECT_TRUE(tap.releaseGrabs(std::chrono::seconds(1))); }, {"let go"}},
        {"capture ends while stopped", [&] { tap.setCapturingKeys(false); }, {}},
        {"capture while stopped", [&] { tap.setCapturingKeys(true); }, {}},
        {"continue while capturing", [&] { tap.retakeGrabs(); }, {"grab"}},
        {"capture ends", [&] { tap.setCapturingKeys(false); }, {"register"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        told.clear();
        step.act();
        EXPECT_EQ(told, step.told);
    }
}

TEST_F(EvdevInputTapTest, AnEmulatedKeyboardsKeysAreReportedWithTheirModifiersAndSender) {
    FW_INSIDE_UMOCKDEV();
    auto tap = waylandTap();
    const auto handle = tap.create(everything(), executor, reports.callback());
    ASSERT_TRUE(handle);
    handle->setEnabled(true);
    fw::testing::plugInKeyboard(*bed, "ctrl-alt-m.keys");

    const auto got = reports.waitFor(7);
    struct Expected {
        InputEventType type;
        std::int64_t keyCode;
        std::uint64_t flags;
        bool repeat = false;
    };
    const Expected expected[] = {{InputEventType::flagsChanged, 59, control},
                                 {InputEventType::flagsChanged, 58, control | option},
                                 {InputEventType::keyDown, 46, control | option},
                                 {InputEventType::keyDown, 46, control | option, true},
                                 {InputEventType::keyUp, 46, control | option},
                                 {InputEventType::flagsChanged, 58, control},
                                 {InputEventType::flagsChanged, 59, 0}};
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].type, expected[i].type);
        EXPECT_EQ(got[i].keyCode, expected[i].keyCode);
        EXPECT_EQ(got[i].flags, expected[i].flags);
        EXPECT_EQ(got[i].autorepeat, expected[i].repeat);
        EXPECT_EQ(got[i].senderID, makedev(13, 67));
    }
    EXPECT_THAT(logMessages(log), IsEmpty());
}

// A device found as the tap starts may be on its way in, its node not made yet: that is no failure, as udev
// tells once the node is there.
TEST_F(EvdevInputTapTest, ADeviceFoundBeforeItsNodeIsMadeIsNoFailure) {
    FW_INSIDE_UMOCKDEV();
    bed->addFromString("P: /devices/virtual/input/input11/event11\nE: DEVNAME=/dev/input/event11\n"
                       "E: ID_INPUT=1\nE: ID_INPUT_MOUSE=1\nE: MAJOR=13\nE: MINOR=75\nE: SUBSYSTEM=input\n"
                       "A: dev=13:75\n\nP: /devices/virtual/input/input11\nE: SUBSYSTEM=input\n"
                       "A: name=Mouse on its way\n");
    auto tap = waylandTap();
    const auto handle = tap.create(everything(), executor, reports.callback());
    ASSERT_TRUE(handle);
    handle->setEnabled(true);
    fw::testing::plugInKeyboard(*bed, "ctrl-alt-m.keys");
    EXPECT_EQ(reports.waitFor(7).size(), 7u) << "read only once the tap has looked at the devices there were";
    EXPECT_THAT(logMessages(log), IsEmpty());
}

// A relay that holds every device, so that a claimed press waits for the callback, and counts the layouts
// the tap told it of in `layouts` where given.
struct HoldingRelay final : EvdevRelay {
    explicit HoldingRelay(std::atomic<int>* layouts = nullptr)
        : layouts(layouts) {}
    void deviceOpened(const InputDeviceNode&, int) override {}
    void deviceClosed(const InputDeviceNode&) override {}
    void swallowableChanged(const InputTap::Swallowable&) override {}
    void layoutChanged() override {
        if (layouts) {
            ++*layouts;
        }
    }
    bool holds(const InputDeviceNode&) const override { return true; }
    void passed(const InputDeviceNode&, const input_event&, const std::optional<InputEvent>&, bool) override {
    }
    std::atomic<int>* layouts;
};

// The relay hears of the layout the tap reads keys by, at start and whenever the desktop's changes, so that
// the compositor's shortcuts name the keys as the desktop's layout types them.
TEST_F(EvdevInputTapTest, TheRelayIsToldOfEveryLayoutTheTapReadsBy) {
    std::atomic<int> layouts = 0;
    ThreadTimerLoop loop{"evdev-tap-test"};
    EvdevInputTap tap(
        {everything().eventMask, InputTap::Mode::active}, loop, reports.callback(),
        {.log = log,
         .layouts = KeyboardLayoutSource(DesktopFamily::other,
                                         {.configHome = folder / "config",
                                          .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=\"us\"\n")}),
         .relay = std::make_unique<HoldingRelay>(&layouts)});
    // Replaced whole, as the system's tools write it: a file rewritten in place reads empty for a moment,
    // which is another layout.
    const auto replace = [&](std::string_view text) {
        std::filesystem::rename(folder.put("keyboard.new", text), folder / "keyboard");
    };
    EXPECT_TRUE(eventually([&] { return layouts == 1; }));
    replace("XKBLAYOUT=\"de\"\n");
    EXPECT_TRUE(eventually([&] { return layouts == 2; }));
    replace("XKBLAYOUT=\"de\"\n# the same layout\n");
    EXPECT_FALSE(eventually([&] { return layouts != 2; }, std::chrono::milliseconds(300)));
}

// The callback answers Ctrl+Alt+M too late: the tap turns itself off, and still tells the callback of the
// releases of the presses it heard, so that a binding holding a key down for it lets go; M's repeat, a
// press, it no longer hears.
TEST_F(EvdevInputTapTest, TheCallbackHearsTheReleaseOfAPressItHeardAfterTheTapTurnedOff) {
    FW_INSIDE_UMOCKDEV();
    const auto slow = reports.callback();
    ThreadTimerLoop loop{"evdev-tap-test"}; // gone before `slow`, which a callback still running uses
    EvdevInputTap tap(
        {everything().eventMask, InputTap::Mode::active}, loop,
        [&](const InputEvent& event) {
            if (event.type == InputEventType::keyDown) {
                // Late for certain: any fixed while may still come in time where the tap's own wait began
                // late on a loaded machine.
                EXPECT_TRUE(eventually([&] { return !tap.isEnabled(); })) << "the tap never went on";
            }
            return slow(event);
        },
        {.log = log,
         .layouts = KeyboardLayoutSource(DesktopFamily::other,
                                         {.configHome = folder / "config",
                                          .systemKeyboard = folder.put("keyboard", "XKBLAYOUT=\"us\"\n")}),
         .relay = std::make_unique<HoldingRelay>()});
    tap.setSwallowable({.keys = {{46, control | option}}});
    tap.setEnabled(true);
    fw::testing::plugInKeyboard(*bed, "ctrl-alt-m.keys");

    const auto got = reports.waitFor(7);
    std::vector<std::pair<InputEventType, std::int64_t>> heard;
    for (const auto& event : got) {
        heard.emplace_back(event.type, event.keyCode);
    }
    EXPECT_EQ(heard,
              (std::vector<std::pair<InputEventType, std::int64_t>>{{InputEventType::flagsChanged, 59},
                                                                    {InputEventType::flagsChanged, 58},
                                                                    {InputEventType::keyDown, 46},
                                                                    {InputEventType::tapDisabledByTimeout, 0},
                                                                    {InputEventType::keyUp, 46},
                                                                    {InputEventType::flagsChanged, 58},
                                                                    {InputEventType::flagsChanged, 59}}));
    EXPECT_FALSE(tap.isEnabled());
}

TEST_F(EvdevInputTapTest, AMousePluggedInWhileRunningIsReadAndLetGoWhenUnplugged) {
    FW_INSIDE_UMOCKDEV();
    bed->addFromFile(fixtures + "keyboard.umockdev");
    auto tap = waylandTap();
    const auto handle = tap.create(everything(), executor, reports.callback());
    ASSERT_TRUE(handle);
    handle->setEnabled(true);

    plug("mouse.umockdev", "/dev/input/event5", "double-click.keys");
    bed->uevent(mouseSys, "add");
    const auto got = reports.waitFor(6);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].type, InputEventType::leftMouseDown);
    EXPECT_EQ(got[0].clickState, 1);
    EXPECT_EQ(got[2].clickState, 2) << "0.2 s apart, within the desktop's 0.4 s";
    EXPECT_EQ(got[4].type, InputEventType::rightMouseDown);
    EXPECT_EQ(got[4].buttonNumber, 1);
    EXPECT_EQ(got[4].senderID, makedev(13, 69));

    bed->uevent(mouseSys, "remove");
    bed->remove(mouseSys);
    // Plugged in again, it has a new node and is read from there.
    std::string again = TouchRecording::readText(fixtures + "mouse.umockdev");
    again = again.substr(0, again.find("P: /devices/pci0000:00/0000:00:14.0/usb1/1-4\n"));
    for (const auto& [from, to] : {std::pair{"input24", "input25"},
                                   {"event5", "event6"},
                                   {"13:69", "13:70"},
                                   {"MINOR=69", "MINOR=70"}}) {
        for (auto at = again.find(from); at != std::string::npos; at = again.find(from, at)) {
            again.replace(at, std::strlen(from), to);
        }
    }
    bed->addFromString(again);
    bed->events("/dev/input/event6", TouchRecording::load(fixtures + "double-click.keys").evemu());
    const std::string replugged = "/sys" + again.substr(3, again.find('\n') - 3);
    bed->uevent(replugged, "add");
    const auto more = reports.waitFor(12);
    ASSERT_EQ(more.size(), 12u);
    EXPECT_EQ(more[6].senderID, makedev(13, 70));
}

TEST_F(EvdevInputTapTest, TouchpadsTabletsAndTheProgramsOwnDevicesAreNeverRead) {
    FW_INSIDE_UMOCKDEV();
    // A device of the kind the property names, with its own event node.
    const auto variant = [](const std::string& property, const std::string& name, int number) {
        return fmt::format("P: /devices/virtual/input/input{0}/event{0}\nN: input/event{0}\n"
                           "E: DEVNAME=/dev/input/event{0}\nE: ID_INPUT=1\nE: ID_INPUT_KEY=1\nE: {1}\n"
                           "E: MAJOR=13\nE: MINOR={2}\nE: SUBSYSTEM=input\nA: dev=13:{2}\n\n"
                           "P: /devices/virtual/input/input{0}\nE: SUBSYSTEM=input\nA: name={3}\n",
                           number, property, 64 + number, name);
    };
    bed->addFromString(variant("ID_INPUT_TOUCHPAD=1", "Touchpad", 11));
    bed->addFromString(variant("ID_INPUT_TABLET=1", "Pen tablet", 12));
    bed->addFromString(variant("ID_INPUT_KEYBOARD=1", "Fernwright virtual keyboard", 13));
    bed->addFromFile(fixtures + "keyboard.umockdev");
    const UdevPtr<udev> context(udev_new());
    const auto found = findInputDevices(context.get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].devnode, "/dev/input/event3");
    EXPECT_TRUE(found[0].keys);
    EXPECT_FALSE(found[0].pointer);
}

} // namespace
} // namespace fw
