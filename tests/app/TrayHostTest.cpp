// The program's status icon in a tray host on a private X server: a real XEmbed tray (trayer), or a
// StatusNotifier host of the test's own on a private session bus that asks for the menu as swaybar does.

#include "app/TrayIconFit.h"
#include "support/Eventually.h"
#include "support/PrivateDbusSession.h"
#include "support/PrivateXServer.h"
#include "support/StatusNotifierHost.h"
#include "support/TemporaryFolder.h"
#include "support/TrayerCommand.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <algorithm>
#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace fw {
namespace {

class TrayHostTest : public XServerSuite<TrayHostTest> {
public:
    static XServerOptions serverOptions() { return {.width = 800, .height = 600}; }

protected:
    // A test that skips when trayer is missing.
    void startTrayer() {
        if (!installed("trayer")) {
            GTEST_SKIP() << "trayer is not installed (scripts/deps.sh installs it)";
        }
        trayHost.emplace(server->spawn(topLeftTrayCommand()));
        ASSERT_TRUE(eventually([&] { return selectionOwner("_NET_SYSTEM_TRAY_S0") != XCB_NONE; }))
            << "trayer never took the tray selection";
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            program.waitForFinished(10'000);
        }
        // The server outlives the test: the next test's program reads its resolution afresh.
        if (dpiSet) {
            setDpi(96);
        }
    }

    // The resolution the program reads from the server as it starts.
    int setDpi(int dpi) {
        dpiSet = true;
        return server->run({"sh", "-c", "echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -merge"});
    }

    xcb_window_t selectionOwner(const std::string& name) {
        xcb_connection_t* c = connection->get();
        XcbReply<xcb_get_selection_owner_reply_t> owner{
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, internAtom(c, name)), nullptr)};
        return owner ? owner->owner : XCB_NONE;
    }

    // The windows below window, depth first.
    std::vector<xcb_window_t> descendants(xcb_window_t window) {
        std::vector<xcb_window_t> found;
        XcbReply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(connection->get(), xcb_query_tree(connection->get(), window), nullptr)};
        if (!tree) {
            return found;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            found.push_back(children[i]);
            const auto below = descendants(children[i]);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }

    // A window of the program that the tray host took in: reparented below a top-level window of trayer's,
    // found by its WM_CLASS.
    std::optional<xcb_window_t> embeddedIcon() {
        for (const xcb_window_t top : descendants(connection->root())) {
            const auto wmClass =
                propertyBytes(readProperty(connection->get(), top, XCB_ATOM_WM_CLASS).get(), XCB_ATOM_STRING);
            if (!wmClass ||
                std::string(wmClass->begin(), wmClass->end()).find("trayer") == std::string::npos) {
                continue;
            }
            for (const xcb_window_t inside : descendants(top)) {
                const auto insideClass = propertyBytes(
                    readProperty(connection->get(), inside, XCB_ATOM_WM_CLASS).get(), XCB_ATOM_STRING);
                if (insideClass && std::string(insideClass->begin(), insideClass->end()).find("ernwright") !=
                                       std::string::npos) {
                    return inside;
                }
            }
        }
        return std::nullopt;
    }

    std::optional<QSize> windowSize(xcb_window_t window) {
        xcb_connection_t* c = connection->get();
        XcbReply<xcb_get_geometry_reply_t> geometry{
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)};
        return geometry ? std::optional(QSize(geometry->width, geometry->height)) : std::nullopt;
    }
    xcb_window_t parentOf(xcb_window_t window) {
        XcbReply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(connection->get(), xcb_query_tree(connection->get(), window), nullptr)};
        return tree ? tree->parent : XCB_NONE;
    }

    // What the window shows, as the server has it.
    QImage picture(xcb_window_t window) {
        xcb_connection_t* c = connection->get();
        XcbReply<xcb_get_geometry_reply_t> geometry{
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)};
        if (!geometry) {
            return {};
        }
        XcbReply<xcb_get_image_reply_t> image{xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
            nullptr)};
        if (!image || geometry->depth != 24) {
            return {};
        }
        // 32 bits per pixel, blue first: the layout of Qt's RGB32 on this little-endian machine.
        return QImage(xcb_get_image_data(image.get()), geometry->width, geometry->height,
                      QImage::Format_RGB32)
            .copy();
    }

    // Starts the program, on the test's session bus if it has one, with those variables more; whether it
    // started.
    bool launchProgram(const std::vector<std::pair<QString, QString>>& more = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : more) {
            environment.insert(name, value);
        }
        environment.insert("HOME", QString::fromStdString(home.path().string()));
        environment.insert("XDG_STATE_HOME", QString::fromStdString((home / "state").string()));
        environment.insert("DISPLAY", QString::fromStdString(server->display()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(environment);
        program.start(FW_EXECUTABLE, {});
        return program.waitForStarted(10'000);
    }

    // Starts the program and waits for its icon in trayer.
    std::optional<xcb_window_t> startProgram() {
        if (!launchProgram()) {
            return std::nullopt;
        }
        std::optional<xcb_window_t> icon;
        EXPECT_TRUE(eventually([&] { return (icon = embeddedIcon()).has_value(); }, std::chrono::seconds(20)))
            << program.readAllStandardOutput().toStdString();
        return icon;
    }

    // The widths and heights of the icons a window hands the window manager.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> windowIconSizes(xcb_window_t window) {
        xcb_connection_t* c = connection->get();
        const auto values = propertyValues32(
            readProperty(c, window, internAtom(c, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, 1 << 20).get(),
            XCB_ATOM_CARDINAL);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
        for (std::size_t at = 0; values && at + 2 <= values->size();
             at += 2 + std::size_t{(*values)[at]} * (*values)[at + 1]) {
            sizes.emplace_back((*values)[at], (*values)[at + 1]);
        }
        return sizes;
    }

    // The program's windows that stand right on the root and show: its open menu or the icon's tooltip.
    std::vector<xcb_window_t> shownTopWindows() {
        std::vector<xcb_window_t> shown;
        xcb_connection_t* c = connection->get();
        XcbReply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(c, xcb_query_tree(c, connection->root()), nullptr)};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            XcbReply<xcb_get_window_attributes_reply_t> attributes{
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr)};
            const auto wmClass =
                propertyBytes(readProperty(c, children[i], XCB_ATOM_WM_CLASS).get(), XCB_ATOM_STRING);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && wmClass &&
                std::string(wmClass->begin(), wmClass->end()).find("ernwright") != std::string::npos) {
                shown.push_back(children[i]);
            }
        }
        return shown;
    }

    TemporaryFolder home;
    std::optional<Subprocess> trayHost;
    // The session bus of a test that has one; it outlives the program, which ends in TearDown.
    std::unique_ptr<PrivateDbusSession> bus;
    QProcess program;
    bool dpiSet = false;
};

TEST_F(TrayHostTest, TheStatusIconSitsInTheTrayHost) {
    startTrayer();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    const std::optional<xcb_window_t> icon = startProgram();
    ASSERT_TRUE(icon);
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_THAT(program.readAllStandardOutput().toStdString(),
                testing::Not(testing::HasSubstr("Status item: the desktop has no system tray")));

    // The icon is drawn: it is not a plain background.
    QImage shown;
    EXPECT_TRUE(eventually([&] {
        shown = picture(*icon);
        return !shown.isNull() && shown.pixel(0, 0) != shown.pixel(shown.width() / 2, shown.height() / 2);
    })) << "the tray icon shows nothing";
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    shown.save(QStringLiteral(FW_UI_SNAPSHOTS_DIR "/tray-icon.png"));
}

// Qt's window for the icon is 22 device-independent pixels square and asks the tray for no less: at a ratio
// of 1.5, trayer gave it its own height and kept the width of 33 pixels, and the icon stood in a gap.
TEST_F(TrayHostTest, AtAnyPixelRatioTheIconIsNoWiderThanTheTrayIsHigh) {
    if (!installed("xrdb")) {
        GTEST_SKIP() << "xrdb is not installed (scripts/deps.sh installs x11-xserver-utils)";
    }
    startTrayer();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(testing::Message() << "Xft.dpi " << dpi);
        ASSERT_EQ(setDpi(dpi), 0);
        const std::optional<xcb_window_t> icon = startProgram();
        ASSERT_TRUE(icon);
        // Settled once the window fills the slot the tray made for it, which is never higher than the tray.
        std::optional<QSize> size;
        const auto settled = [&] {
            size = windowSize(*icon);
            const auto slot = windowSize(parentOf(*icon));
            return size && size == slot && size->width() <= size->height() + 1;
        };
        EXPECT_TRUE(eventually(settled))
            << (size ? size->width() : 0) << " x " << (size ? size->height() : 0);
        ASSERT_TRUE(size);
        // As wide as Qt makes it where the tray is high enough, else a square of the tray's height.
        const int qtWidth = static_cast<int>(TrayIconFit::qtSide * dpi / 96.0);
        EXPECT_GE(size->width(), std::min(qtWidth, size->height()) - 1);
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(30'000));
    }
}

// The X server copies a window's icons before the window shows, and Qt hands them to every window, the
// status menu included: the menu opens as late as they are large.
TEST_F(TrayHostTest, TheStatusMenuOpensWithIconsNoLargerThanPanelsShow) {
    if (!installed("xdotool")) {
        GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
    }
    startTrayer();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(startProgram());

    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    EXPECT_TRUE(eventually(
        [&] {
            server->run({"xdotool", "mousemove", "12", "15", "click", "3"});
            return eventually(
                [&] {
                    for (const xcb_window_t window : shownTopWindows()) {
                        if (!(sizes = windowIconSizes(window)).empty()) {
                            return true;
                        }
                    }
                    return false;
                },
                std::chrono::seconds(2));
        },
        std::chrono::seconds(30)))
        << "no window of the program with an icon showed after a click on its status icon";
    ASSERT_FALSE(sizes.empty());
    for (const auto& [width, height] : sizes) {
        EXPECT_LE(std::max(width, height), 128U) << width << " x " << height;
    }
}

// swaybar (sway 1.7) and other hosts that draw no menus ask the item to open its own with ContextMenu, which
// Qt passes on as a Context activation and opens nothing for.
TEST_F(TrayHostTest, AStatusNotifierHostsRightClickOpensTheStatusMenu) {
    bus = PrivateDbusSession::startIfInstalled();
    if (!bus) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    ASSERT_EQ(bus->failure(), "");
    StatusNotifierHost host;
    HostConnection hosting{QDBusConnection::connectToBus(QString::fromStdString(bus->address()), "host")};
    ASSERT_TRUE(hosting.connection.isConnected());
    ASSERT_TRUE(hosting.connection.registerVirtualObject(StatusNotifierHost::watcherPath, &host));
    ASSERT_TRUE(hosting.connection.registerService(StatusNotifierHost::watcherInterface));
    // Settled, so that no window of the program opens at its start.
    home.put(".config/fernwright/defaults.json",
             R"({"defaultProfilePromptAnswered": true, "onboardingLastStep": "allSet"})");
    ASSERT_TRUE(launchProgram());
    ASSERT_TRUE(eventually(
        [&] {
            QCoreApplication::processEvents();
            return !host.items().isEmpty();
        },
        startupPatience))
        << "the program never registered its status item";
    EXPECT_TRUE(shownTopWindows().empty());

    QDBusMessage contextMenu = QDBusMessage::createMethodCall(host.items().front(), "/StatusNotifierItem",
                                                              "org.kde.StatusNotifierItem", "ContextMenu");
    contextMenu << 12 << 15;
    hosting.connection.call(contextMenu, QDBus::NoBlock);
    EXPECT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return !shownTopWindows().empty();
    })) << "no menu of the program showed";
}

// On a Wayland session the only tray is a StatusNotifier host, and Plasma's may come after the program
// (kded5's watcher first, then plasmashell's host) or start again: the item registers once a host is there,
// and with a watcher that starts again. The program's windows still use X11 (Xwayland's, here a plain X
// server).
TEST_F(TrayHostTest, OnAWaylandSessionTheItemRegistersWithATrayThatComesLaterAndStartsAgain) {
    bus = PrivateDbusSession::startIfInstalled();
    if (!bus) {
        GTEST_SKIP() << PrivateDbusSession::missingTools();
    }
    ASSERT_EQ(bus->failure(), "");
    home.put(".config/fernwright/defaults.json",
             R"({"defaultProfilePromptAnswered": true, "onboardingLastStep": "allSet"})");
    ASSERT_TRUE(launchProgram({{"XDG_SESSION_TYPE", "wayland"}}));
    QByteArray printed;
    ASSERT_TRUE(eventually(
        [&] {
            program.waitForReadyRead(100);
            printed += program.readAllStandardOutput();
            return printed.contains("Status item: the desktop has no system tray");
        },
        startupPatience))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains("when a system tray appears")) << printed.toStdString();

    // The watcher comes without a host: no tray yet, and Qt must not be asked now, as it asks only once.
    const auto startWatcher = [this](StatusNotifierHost& host, const QString& name) {
        auto hosting = std::make_unique<HostConnection>(
            HostConnection{QDBusConnection::connectToBus(QString::fromStdString(bus->address()), name)});
        EXPECT_TRUE(hosting->connection.registerVirtualObject(StatusNotifierHost::watcherPath, &host));
        EXPECT_TRUE(hosting->connection.registerService(StatusNotifierHost::watcherInterface));
        return hosting;
    };
    StatusNotifierHost first(false);
    auto hosting = startWatcher(first, "first");
    first.registerHost(hosting->connection);
    const auto registeredWith = [](const StatusNotifierHost& host) {
        return eventually(
            [&] {
                QCoreApplication::processEvents();
                return !host.items().isEmpty();
            },
            startupPatience);
    };
    EXPECT_TRUE(registeredWith(first)) << "the item never registered with the host that came";

    hosting.reset();
    StatusNotifierHost second;
    hosting = startWatcher(second, "second");
    EXPECT_TRUE(registeredWith(second)) << "the item never registered with the watcher started again";
}

} // namespace
} // namespace fw
