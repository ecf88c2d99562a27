#include "platform/linux/LinuxDesktopCommands.h"

#include "platform/fake/FakeProcessLauncher.h"
#include "support/PrivateDbusSuite.h"
#include "support/TemporaryFolder.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <systemd/sd-bus.h>
#include <thread>

namespace fw {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The arguments of a message from the reader's position on, as "'text', true, 7, <'inner'>"; an array of
// bytes is read as the a{smv} changeset dconf takes, in GVariant's text form.
std::string arguments(sd_bus_message* m);

// Reads the one argument of the given type at the reader's position and renders it: strings in
// single quotes, booleans as true or false, 32-bit unsigned numbers in decimal, and variants as
// their contents in angle brackets.
std::string argument(sd_bus_message* m, char type, const char* contents) {
    switch (type) {
    case 's': {
        const char* text = nullptr;
        sd_bus_message_read_basic(m, 's', &text);
        return fmt::format("'{}'", text);
    }
    case 'b': {
        int value = 0;
        sd_bus_message_read_basic(m, 'b', &value);
        return value ? "true" : "false";
    }
    case 'u': {
        std::uint32_t value = 0;
        sd_bus_message_read_basic(m, 'u', &value);
        return std::to_string(value);
    }
    case 'v': {
        // Entering the variant with its contents signature makes arguments read only what lies
        // inside it; exiting moves the reader past the variant.
        sd_bus_message_enter_container(m, 'v', contents);
        const std::string inner = arguments(m);
        sd_bus_message_exit_container(m);
        return "<" + inner + ">";
    }
    case 'a':
        // Only byte arrays are decoded; any other array falls through to be skipped.
        if (std::string_view(contents) == "y") {
            const void* bytes = nullptr;
            std::size_t size = 0;
            sd_bus_message_read_array(m, 'y', &bytes, &size);
            GBytes* data = g_bytes_new(bytes, size);
            // The bytes are parsed as the a{smv} changeset of dconf's Writer.Change.
            // g_variant_ref_sink takes the floating reference, so the unref below frees it; the
            // printed form looks like {'/org/gnome/desktop/interface/color-scheme': <'default'>}.
            GVariant* changes =
                g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("a{smv}"), data, FALSE));
            gchar* text = g_variant_print(changes, FALSE);
            std::string printed = text;
            g_free(text);
            g_variant_unref(changes);
            g_bytes_unref(data);
            return printed;
        }
        break;
    default:
        break;
    }
    // Any other type is skipped whole and shown as "?", so the reader still moves on and the loop
    // in arguments comes to an end.
    sd_bus_message_skip(m, nullptr);
    return "?";
}

std::string arguments(sd_bus_message* m) {
    std::vector<std::string> read;
    char type = 0;
    const char* contents = nullptr;
    // peek_type returns 0 at the end of the current container, so inside a variant this reads only
    // the variant's contents.
    while (sd_bus_message_peek_type(m, &type, &contents) > 0) {
        read.push_back(argument(m, type, contents));
    }
    return fmt::format("{}", fmt::join(read, ", "));
}

// Stand-ins for the desktop's services on the private bus, answering from a thread of their own. Every call
// they take is written down as "<service> <path> <interface>.<member>(<arguments>)", before the answer goes
// out; the answer is empty unless the test gives one for the member.
class StandInServices {
public:
    using Answer = std::function<int(sd_bus_message* reply)>;

    // Joins the bus at the given address as a client and requests each name. On the first failure
    // it records failure_ and returns before the thread starts, which leaves nothing for the
    // destructor to join.
    StandInServices(const std::string& address, const std::vector<std::string>& names) {
        if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 ||
            sd_bus_set_bus_client(bus_, 1) < 0 || sd_bus_start(bus_) < 0) {
            failure_ = "cannot reach the bus";
            return;
        }
        for (const auto& name : names) {
            if (sd_bus_request_name(bus_, name.c_str(), 0) < 0) {
                failure_ = "cannot own " + name;
                return;
            }
        }
        // A filter sees every incoming message before dispatch, so no object or vtable is needed.
        // It is added before the serving thread starts, so no call can arrive unseen.
        sd_bus_add_filter(bus_, nullptr, &StandInServices::take, this);
        thread_ = std::thread([this] { serve(); });
    }
    ~StandInServices() {
        // The serving loop waits at most 50 ms between checks of stop_, so the join finishes soon
        // after this.
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        sd_bus_flush_close_unref(bus_);
    }
    StandInServices(const StandInServices&) = delete;
    StandInServices& operator=(const StandInServices&) = delete;

    const std::string& failure() const { return failure_; }
    // Answers are looked up by member name alone, so one "Get" answer serves any path or
    // interface; a second answer for the same member replaces the first.
    void answer(const std::string& member, Answer answer) {
        std::lock_guard guard(lock_);
        answers_[member] = std::move(answer);
    }
    std::vector<std::string> calls() const {
        // Returns a copy taken under the lock, so the test can inspect it while the serving thread
        // keeps recording.
        std::lock_guard guard(lock_);
        return calls_;
    }

private:
    void serve() {
        while (!stop_) {
            // A positive result means work was done and more may be queued, so the loop processes
            // again at once; a negative result ends the thread.
            const int processed = sd_bus_process(bus_, nullptr);
            if (processed < 0) {
                return;
            }
            if (processed == 0) {
                sd_bus_wait(bus_, 50'000); // so that the end is noticed soon
            }
        }
    }

    // The filter's userdata is the this pointer passed to sd_bus_add_filter.
    static int take(sd_bus_message* m, void* self, sd_bus_error*) {
        return static_cast<StandInServices*>(self)->take(m);
    }
    int take(sd_bus_message* m) {
        std::uint8_t type = 0;
        // Returning 0 leaves a message to sd-bus's usual handling. Only method calls addressed to
        // a well-known name are taken, while replies, signals, messages without a destination, and
        // calls to unique names (starting with ':') pass through.
        if (sd_bus_message_get_type(m, &type) < 0 || type != SD_BUS_MESSAGE_METHOD_CALL ||
            !sd_bus_message_get_destination(m) || sd_bus_message_get_destination(m)[0] == ':') {
            return 0;
        }
        const std::string member = sd_bus_message_get_member(m);
        Answer answer;
        {
            std::lock_guard guard(lock_);
            // The call is written down before the reply goes out, so it is already in calls_ by
            // the time the caller has its answer. Reading the arguments here consumes the message
            // body.
            calls_.push_back(fmt::format("{} {} {}.{}({})", sd_bus_message_get_destination(m),
                                         sd_bus_message_get_path(m), sd_bus_message_get_interface(m), member,
                                         arguments(m)));
            if (const auto found = answers_.find(member); found != answers_.end()) {
                // The answer is copied under the lock and run outside it, so a test replacing it
                // meanwhile leaves this call unaffected.
                answer = found->second;
            }
        }
        sd_bus_message* reply = nullptr;
        // Every call taken gets a method return, which stays empty unless the test set an answer
        // that appends to it.
        sd_bus_message_new_method_return(m, &reply);
        if (answer) {
            answer(reply);
        }
        sd_bus_send(bus_, reply, nullptr);
        sd_bus_message_unref(reply);
        // Returning 1 marks the message as handled.
        return 1;
    }

    sd_bus* bus_ = nullptr;
    std::string failure_;
    // stop_ is written by the test's thread and read by the serving thread, so it is atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex lock_; // guards everything below
    std::map<std::string, Answer> answers_;
    std::vector<std::string> calls_;
};

// The settings portal's answer to Read: the value in a variant, and that in another where the portal wraps
// it twice (as it does).
StandInServices::Answer colorScheme(std::uint32_t value, bool wrappedTwice = true) {
    // The value is captured by copy because the answer outlives this call. With wrappedTwice,
    // colorScheme(1) replies with a variant holding a variant holding the number 1; without it, a
    // single variant holds the number.
    return [=](sd_bus_message* reply) {
        if (!wrappedTwice) {
            return sd_bus_message_append(reply, "v", "u", value);
        }
        sd_bus_message_open_container(reply, 'v', "v");
        sd_bus_message_append(reply, "v", "u", value);
        return sd_bus_message_close_container(reply);
    };
}

// The constants are prefixes of recorded calls (service, path, interface and possibly member) that
// tests complete with the member and arguments; portalRead is a whole call.
const std::string logind = "org.freedesktop.login1 /org/freedesktop/login1 org.freedesktop.login1.Manager.";
const std::string kwin = "org.kde.kglobalaccel /component/kwin org.kde.kglobalaccel.Component.invokeShortcut";
const std::string gnomeShell = "org.gnome.Shell /org/gnome/Shell org.freedesktop.DBus.Properties.";
const std::string portalRead = "org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop "
                               "org.freedesktop.portal.Settings.Read('org.freedesktop.appearance', "
                               "'color-scheme')";
const std::string dconfChange = "ca.desrt.dconf /ca/desrt/dconf/Writer/user ca.desrt.dconf.Writer.Change";

class LinuxDesktopCommandsTest : public PrivateDbusSuite<LinuxDesktopCommandsTest> {
protected:
    // Stand-ins for every service the commands reach.
    std::unique_ptr<StandInServices> standIns() {
        // The five names cover every command under test. An empty failure() confirms all were
        // owned, so a bus problem surfaces here, not as missing calls later.
        auto services = std::make_unique<StandInServices>(
            bus->address(),
            std::vector<std::string>{"org.freedesktop.login1", "org.kde.kglobalaccel", "org.gnome.Shell",
                                     "org.freedesktop.portal.Desktop", "ca.desrt.dconf"});
        EXPECT_EQ(services->failure(), "");
        return services;
    }
    // The failed X11 result "no DISPLAY is set" reappears inside the showDesktop error on GNOME.
    // The third address is the system bus, as the unreachable case below shows.
    LinuxDesktopCommands commands(DesktopEnvironment desktop, std::string sessionId = "c2") {
        return LinuxDesktopCommands(
            launcher, tl::unexpected(std::string("no DISPLAY is set")),
            {std::move(desktop), std::move(sessionId), bus->address(), bus->address()});
    }

    FakeJournal journal;
    FakeProcessLauncher launcher{journal};
    const DesktopEnvironment gnome{DesktopFamily::gnome, "GNOME"};
    const DesktopEnvironment kde{DesktopFamily::kde, "KDE"};
};

TEST_F(LinuxDesktopCommandsTest, SleepAndTheLockScreenAreLogindsForTheCallersSession) {
    const auto services = standIns();
    EXPECT_TRUE(commands(gnome, "c2").run(DesktopCommand::sleep));
    EXPECT_TRUE(commands(gnome, "c2").run(DesktopCommand::lockScreen));
    // Outside a session logind finds the user's graphical one.
    EXPECT_TRUE(commands(kde, "").run(DesktopCommand::lockScreen));
    // An empty session id locks the session logind calls 'auto', not a named one.
    EXPECT_THAT(services->calls(), ElementsAre(logind + "Suspend(true)", logind + "LockSession('c2')",
                                               logind + "LockSession('auto')"));
}

// Without an X11 window manager (Plasma on Wayland) showing the desktop is KWin's shortcut as well.
TEST_F(LinuxDesktopCommandsTest, OnPlasmaTheOverviewAnApplicationsWindowsAndShowDesktopAreKWinsShortcuts) {
    const auto services = standIns();
    auto plasma = commands(kde);
    EXPECT_TRUE(plasma.run(DesktopCommand::missionControl));
    EXPECT_TRUE(plasma.run(DesktopCommand::appExpose));
    EXPECT_TRUE(plasma.run(DesktopCommand::showDesktop));
    EXPECT_THAT(services->calls(),
                ElementsAre(kwin + "('Overview')", kwin + "('ExposeClass')", kwin + "('Show Desktop')"));
    // On GNOME, show desktop needs X11, so the display's own error appears in parentheses.
    EXPECT_EQ(commands(gnome).run(DesktopCommand::showDesktop),
              tl::unexpected(std::string("not available without an X11 desktop (no DISPLAY is set)")));
}

TEST_F(LinuxDesktopCommandsTest, GnomeShellsOverviewOpensWhenClosedAndClosesWhenOpen) {
    const auto services = standIns();
    for (const bool open : {false, true}) {
        // The command reads OverviewActive and sets it to the opposite: answered false, it sets
        // true, and the other way round.
        services->answer(
            "Get", [open](sd_bus_message* reply) { return sd_bus_message_append(reply, "v", "b", open); });
        EXPECT_TRUE(commands(gnome).run(DesktopCommand::missionControl));
    }
    EXPECT_THAT(services->calls(),
                ElementsAre(gnomeShell + "Get('org.gnome.Shell', 'OverviewActive')",
                            gnomeShell + "Set('org.gnome.Shell', 'OverviewActive', <true>)",
                            gnomeShell + "Get('org.gnome.Shell', 'OverviewActive')",
                            gnomeShell + "Set('org.gnome.Shell', 'OverviewActive', <false>)"));

    EXPECT_EQ(commands(gnome).run(DesktopCommand::appExpose),
              tl::unexpected(std::string("GNOME Shell has no view of one application's windows")));
    // The count stays at 4 because appExpose on GNOME fails before making any call.
    EXPECT_EQ(services->calls().size(), 4u);
}

TEST_F(LinuxDesktopCommandsTest, DarkModeOnGnomeSetsTheColourSchemeOtherThanThePortalSaysItIs) {
    const auto services = standIns();
    struct Case {
        const char* name;
        StandInServices::Answer scheme;
        const char* change;
    };
    // Worked through: a scheme of 1 writes 'default', while 0 and 2 both write 'prefer-dark'; the
    // last case checks that a single wrapping reads the same.
    const Case cases[] = {
        {"dark becomes the default", colorScheme(1), "'default'"},
        {"no preference becomes dark", colorScheme(0), "'prefer-dark'"},
        {"light becomes dark", colorScheme(2), "'prefer-dark'"},
        {"a portal that wraps the value once", colorScheme(1, false), "'default'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services->answer("Read", c.scheme);
        // Calls pile up across cases, so each case checks only those made after this count.
        const auto before = services->calls().size();
        EXPECT_TRUE(commands(gnome).run(DesktopCommand::toggleDarkMode));
        const auto calls = services->calls();
        EXPECT_THAT(std::vector(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
                    ElementsAre(portalRead, dconfChange + "({'/org/gnome/desktop/interface/color-scheme': <" +
                                                c.change + ">})"));
    }
}

TEST_F(LinuxDesktopCommandsTest, DarkModeOnPlasmaAppliesTheOtherBreezeScheme) {
    const auto services = standIns();
    TemporaryFolder tools;
    // A stub placed first on PATH lets the command find plasma-apply-colorscheme, and the launcher
    // records it without running it.
    const auto tool = tools.put("plasma-apply-colorscheme", "#!/bin/sh\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (tools.path().string() + ":" + path).c_str(), 1);
    // A scheme of 0 launches BreezeDark and 1 launches BreezeLight, as the journal shows.
    for (const std::uint32_t scheme : {0u, 1u}) {
        services->answer("Read", colorScheme(scheme));
        EXPECT_TRUE(commands(kde).run(DesktopCommand::toggleDarkMode));
    }
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(commands(kde).run(DesktopCommand::toggleDarkMode),
              tl::unexpected(std::string("plasma-apply-colorscheme is not installed")));
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_THAT(journal.entries(), ElementsAre("launch " + tool.string() + " BreezeDark",
                                               "launch " + tool.string() + " BreezeLight"));
    // The failed third run still reads the portal, so the scheme is read before the tool is looked
    // up.
    EXPECT_THAT(services->calls(), ElementsAre(portalRead, portalRead, portalRead));
}

TEST_F(LinuxDesktopCommandsTest, ElsewhereTheDesktopHasNoOverviewNorColourSchemeToAskFor) {
    const auto services = standIns();
    for (const auto command :
         {DesktopCommand::missionControl, DesktopCommand::appExpose, DesktopCommand::toggleDarkMode}) {
        // A named desktop outside the known families puts its name in the failure, while the
        // default desktop says "this desktop"; neither reaches a service nor launches anything.
        EXPECT_EQ(commands({DesktopFamily::other, "XFCE"}).run(command),
                  tl::unexpected(std::string("not available on XFCE")));
        EXPECT_EQ(commands({}).run(command), tl::unexpected(std::string("not available on this desktop")));
    }
    EXPECT_THAT(services->calls(), IsEmpty());
    EXPECT_THAT(journal.entries(), IsEmpty());
}

TEST_F(LinuxDesktopCommandsTest, AServiceThatIsNotThereIsNamedInTheFailure) {
    struct Case {
        DesktopEnvironment desktop;
        DesktopCommand command;
        std::string startsWith;
        std::string names;
    };
    const Case cases[] = {
        {gnome, DesktopCommand::sleep, "systemd-logind: ", "org.freedesktop.login1"},
        {gnome, DesktopCommand::lockScreen, "systemd-logind: ", "org.freedesktop.login1"},
        {kde, DesktopCommand::missionControl, "KWin: ", "org.kde.kglobalaccel"},
        {kde, DesktopCommand::appExpose, "KWin: ", "org.kde.kglobalaccel"},
        {kde, DesktopCommand::showDesktop, "KWin: ", "org.kde.kglobalaccel"},
        {gnome, DesktopCommand::missionControl, "GNOME Shell: ", "org.gnome.Shell"},
        {gnome, DesktopCommand::toggleDarkMode,
         "cannot read the colour scheme from the desktop portal: ", "org.freedesktop.portal.Desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startsWith);
        const auto done = commands(c.desktop).run(c.command);
        ASSERT_FALSE(done);
        EXPECT_THAT(done.error(), StartsWith(c.startsWith));
        EXPECT_THAT(done.error(), HasSubstr(c.names));
    }

    // The portal answers, but nothing takes the change.
    StandInServices portal(bus->address(), {"org.freedesktop.portal.Desktop"});
    portal.answer("Read", colorScheme(0));
    const auto done = commands(gnome).run(DesktopCommand::toggleDarkMode);
    ASSERT_FALSE(done);
    EXPECT_THAT(done.error(), StartsWith("dconf: "));

    // The system bus address points nowhere, so sleep fails while connecting, before any call.
    LinuxDesktopCommands unreachable(launcher, tl::unexpected(std::string("no DISPLAY is set")),
                                     {gnome, "c2", "unix:path=/nonexistent/bus", bus->address()});
    EXPECT_THAT(unreachable.run(DesktopCommand::sleep).error(),
                StartsWith("systemd-logind: cannot reach the system bus: "));
}

} // namespace
} // namespace fw
