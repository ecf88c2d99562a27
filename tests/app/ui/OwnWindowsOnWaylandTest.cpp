#include "actions/FiredHUD.h"
#include "app/ui/ClipKeepsPlaying.h"
#include "app/ui/HUDCard.h"
#include "app/ui/OwnWindows.h"
#include "platform/linux/dbus/BusService.h"
#include "platform/linux/wayland/gnome/GnomeShellWindows.h"
#include "platform/linux/wayland/kwin/KWinWindows.h"
#include "platform/linux/wayland/kwin/KwinFakeInput.h"
#include "platform/linux/x11/Atoms.h"
#include "platform/linux/x11/Xcb.h"
#include "platform/linux/x11/XcbConnection.h"
#include "support/Eventually.h"
#include "support/GnomeShellScreenshot.h"
#include "support/HeadlessGnomeShell.h"
#include "support/HeadlessKWin.h"
#include "support/KWinScreenshot.h"
#include "support/MutterPrimaryMonitor.h"
#include "support/PatientGnomeShell.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"
#include "support/WindowTitled.h"
#include "ui/ModalDialogView.h"
#include "ui/SpotlightLayout.h"
#include "ui/Theme.h"
#include "ui/TipWindow.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Where a card of the size lies along one axis of the screen.
enum class Along { start, middle, end };

// middle: where the middle lies along that axis.
double placed(Along along, double size, double usableMin, double usableMax, double middle) {
    switch (along) {
    case Along::start:
        return usableMin + FiredHUD::margin;
    case Along::middle:
        return middle - size / 2;
    case Along::end:
        return usableMax - size - FiredHUD::margin;
    }
    return 0;
}

// A picture of part of the desktop as the compositor shows it: the image, and where its top-left corner
// lies in global coordinates.
struct Picture {
    QImage image;
    QPoint origin;
};

// The bounding box, in global coordinates, of the pixels that pass the test; empty when none does.
QRect areaOf(const Picture& picture, const std::function<bool(QRgb)>& test) {
    int left = picture.image.width(), top = picture.image.height(), right = -1, bottom = -1;
    for (int y = 0; y < picture.image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.image.constScanLine(y));
        for (int x = 0; x < picture.image.width(); ++x) {
            if (test(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)).translated(picture.origin);
}

// The message's card: pure red.
bool cardRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// The tooltip's own dark colour.
bool tipInk(QRgb pixel) {
    return pixel == Theme::ink().rgb();
}

// The tip host's block that the tooltip explains; the Profiles window.
bool pureBlue(QRgb pixel) {
    return qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) > 240;
}

// The tour host's pure green under the overlay's dimming.
bool dimmedGreen(QRgb pixel) {
    const int wanted = static_cast<int>(std::lround(255 * (1 - SpotlightLayout::scrimOpacity)));
    return qRed(pixel) < 16 && qBlue(pixel) < 16 && std::abs(qGreen(pixel) - wanted) <= 8;
}

QRect whole(const Rect& rect) {
    return {static_cast<int>(std::lround(rect.minX())), static_cast<int>(std::lround(rect.minY())),
            static_cast<int>(std::lround(rect.width())), static_cast<int>(std::lround(rect.height()))};
}

std::string described(const QRect& rect) {
    return fmt::format("({}, {}) {}×{}", rect.x(), rect.y(), rect.width(), rect.height());
}

// Alike but for half a pixel of centring either way.
bool sameWithin1(const QRect& seen, const QRect& wanted) {
    return std::abs(seen.left() - wanted.left()) <= 1 && std::abs(seen.top() - wanted.top()) <= 1 &&
           std::abs(seen.right() - wanted.right()) <= 1 && std::abs(seen.bottom() - wanted.bottom()) <= 1;
}

void save(const Picture& picture, const std::string& name) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    picture.image.save(QString::fromStdString(FW_UI_SNAPSHOTS_DIR "/on-" + name + ".png"));
}

// Takes the compositor's picture of an area (global coordinates); why not, when it cannot.
using TakePicture = std::function<tl::expected<Picture, std::string>(const QRect& area)>;

// Waits until the compositor's picture of the area passes the test; the last picture taken.
Picture awaitPicture(const TakePicture& take, const QRect& area,
                     const std::function<bool(const Picture&)>& test) {
    Picture picture;
    eventually(
        [&] {
            auto taken = take(area);
            if (!taken) {
                ADD_FAILURE() << taken.error();
                return true;
            }
            picture = std::move(*taken);
            return test(picture);
        },
        // A loaded compositor can take seconds over a new window's first frame and over each picture.
        std::chrono::seconds(30));
    return picture;
}

// Waits until the compositor's picture of the area shows the pixels that pass the test exactly over wanted
// (within a pixel); where they showed last, and that picture.
std::pair<QRect, Picture> awaitArea(const TakePicture& take, const QRect& area, const QRect& wanted,
                                    const std::function<bool(QRgb)>& test) {
    Picture picture = awaitPicture(
        take, area, [&](const Picture& taken) { return sameWithin1(areaOf(taken, test), wanted); });
    const QRect seen = areaOf(picture, test);
    return {seen, std::move(picture)};
}

// One screen as the test lays it out, in global coordinates.
struct TestScreen {
    std::string name;
    Rect frame;
    Rect usable;
};

// Shows the message at each of its nine positions on the screen (the one under the pointer) and checks
// where the overlay asked for it and where the compositor shows it.
void expectEachPositionLandsOn(const TestScreen& screen, OwnWindows& windows, const TakePicture& take) {
    // The columns keep to the usable area, as do the top and bottom rows; the middle row centres on the
    // whole screen, panels and docks included.
    struct Case {
        HUDPosition position;
        Along across, down;
    };
    const Case cases[] = {
        {HUDPosition::topLeft, Along::start, Along::start},  {HUDPosition::top, Along::middle, Along::start},
        {HUDPosition::topRight, Along::end, Along::start},   {HUDPosition::left, Along::start, Along::middle},
        {HUDPosition::center, Along::middle, Along::middle}, {HUDPosition::right, Along::end, Along::middle},
        {HUDPosition::bottomLeft, Along::start, Along::end}, {HUDPosition::bottom, Along::middle, Along::end},
        {HUDPosition::bottomRight, Along::end, Along::end},
    };
    for (const Case& c : cases) {
        const std::string name = screen.name + "-" + std::string(toString(c.position));
        SCOPED_TRACE(name);
        const auto frame = windows.show(c.position);
        ASSERT_TRUE(frame) << "the message window did not answer";
        const Size size = frame->size;
        const Rect& usable = screen.usable;
        const Rect wanted{placed(c.across, size.width, usable.minX(), usable.maxX(), usable.midX()),
                          placed(c.down, size.height, usable.minY(), usable.maxY(), screen.frame.midY()),
                          size.width, size.height};
        EXPECT_EQ(*frame, wanted) << "asked for (" << frame->minX() << ", " << frame->minY() << "), wanted ("
                                  << wanted.minX() << ", " << wanted.minY() << ")";
        const QRect card = whole(wanted);
        // The screen alone: the compositor takes a while over each picture.
        const auto [seen, picture] = awaitArea(take, whole(screen.frame), card, cardRed);
        EXPECT_TRUE(sameWithin1(seen, card)) << "the card should show at " << described(card)
                                             << ", the compositor shows it at " << described(seen);
        save(picture, "message-" + name);
    }
}

// The program's windows that place themselves, on Plasma's Wayland, live: the on-screen message and the
// tour's overlay as the program makes them, on the Qt plugin the program picks there (X11 through Xwayland)
// with the program's screens and pointer, in a headless KWin whose composited screens say where they
// landed. The message goes to the screen under the pointer, which KWin's fake input moves.
class OwnWindowsOnKWinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HeadlessKWin::missingTools().empty()) {
            return;
        }
        data = std::make_unique<TemporaryFolder>();
        std::filesystem::create_directories(*data / "applications");
        std::ofstream(*data / "applications" / "fernwright-tests.desktop")
            << HeadlessKWin::trustEntry(std::filesystem::read_symlink("/proc/self/exe"),
                                        "org_kde_kwin_fake_input", "org.kde.KWin.ScreenShot2");
        kwin = HeadlessKWin::startIfInstalled(
            {.outputs = 2, .environment = {{"XDG_DATA_DIRS", data->path().string() + ":/usr/share"}}});
    }
    static void TearDownTestSuite() {
        kwin.reset();
        data.reset();
    }

    void SetUp() override {
        if (!HeadlessKWin::missingTools().empty()) {
            GTEST_SKIP() << HeadlessKWin::missingTools();
        }
        ASSERT_EQ(kwin->failure(), "");
        auto started = BusService::start(log, kwin->sessionBus());
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
        channel.emplace(log, *bus);
        const auto display = (kwin->runtimeFolder() / kwin->waylandDisplay()).string();
        ASSERT_TRUE(eventually([&] { return (input = KwinFakeInput::connect(log, display)) != nullptr; }))
            << "KWin does not offer its fake input to the test";
        auto opened = XcbConnection::open(kwin->x11Display());
        ASSERT_TRUE(opened) << opened.error();
        x = std::move(*opened);
    }

    // An X11 dock with the partial strut (left, right, top, bottom, then where along its edge each lies).
    void mapDock(const std::vector<std::uint32_t>& strut) {
        xcb_connection_t* c = x->get();
        const xcb_window_t dock = xcb_generate_id(c);
        const std::uint32_t black = 0;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, dock, x->root(), 0, 0, 1280, 40, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &black);
        const xcb_atom_t type = (*x)[Atom::netWmWindowTypeDock];
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, (*x)[Atom::netWmWindowType], XCB_ATOM_ATOM, 32, 1,
                            &type);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, (*x)[Atom::netWmStrutPartial], XCB_ATOM_CARDINAL,
                            32, static_cast<std::uint32_t>(strut.size()), strut.data());
        xcb_map_window(c, dock);
        xcb_flush(c);
    }

    void movePointer(Point to) {
        ASSERT_TRUE(input->post([&](EvdevOutput::Posting& posting) { return posting.move(to); }));
        ASSERT_TRUE(eventually([&] { return channel->cursor() == to; })) << "KWin never moved the pointer";
    }

    std::unique_ptr<OwnWindows> startOwnWindows(std::string plugin = "") {
        auto windows = std::make_unique<OwnWindows>(kwin->clientEnvironment(HeadlessKWin::Client::x11),
                                                    std::move(plugin));
        EXPECT_TRUE(windows->ready()) << "the program's windows did not start";
        return windows;
    }

    // The part of an X11 window's frame its content fills, where KWin shows it: KWin frames the window
    // with a title bar and borders when a decoration plugin is installed, and none without, and says which
    // on the window (_NET_FRAME_EXTENTS, which it sets on every window it manages); none when it never did.
    std::optional<QRect> contentOf(const CompositorWindow& window) const {
        xcb_connection_t* c = x->get();
        std::optional<std::vector<std::uint32_t>> sides;
        eventually(
            [&] {
                const auto clients = readProperty(c, x->root(), (*x)[Atom::netClientList], XCB_ATOM_WINDOW);
                for (const xcb_window_t client : propertyValues32(clients.get(), XCB_ATOM_WINDOW)
                                                     .value_or(std::vector<std::uint32_t>{})) {
                    const auto name = readProperty(c, client, (*x)[Atom::netWmName], (*x)[Atom::utf8String]);
                    if (propertyText(name.get(), (*x)[Atom::utf8String]) == window.title) {
                        const auto extents =
                            readProperty(c, client, (*x)[Atom::netFrameExtents], XCB_ATOM_CARDINAL);
                        sides = propertyValues32(extents.get(), XCB_ATOM_CARDINAL);
                    }
                }
                return sides && sides->size() == 4;
            },
            startupPatience);
        if (!sides || sides->size() != 4) {
            return std::nullopt;
        }
        const auto side = [&](std::size_t index) { return static_cast<int>((*sides)[index]); };
        return whole(window.frame).adjusted(side(0), side(2), -side(1), -side(3));
    }

    TakePicture take() const {
        return [](const QRect& area) -> tl::expected<Picture, std::string> {
            auto taken = kwinScreenshot(kwin->sessionBus(), area.x(), area.y(), area.width(), area.height());
            if (!taken) {
                return tl::unexpected(taken.error());
            }
            const QImage image(reinterpret_cast<const uchar*>(taken->pixels.data()), taken->width,
                               taken->height, QImage::Format_ARGB32_Premultiplied);
            return Picture{image.copy(), area.topLeft()};
        };
    }

    static inline std::unique_ptr<TemporaryFolder> data;
    static inline std::unique_ptr<HeadlessKWin> kwin;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    std::unique_ptr<BusService> bus;
    std::optional<KWinWindows> channel;
    std::unique_ptr<KwinFakeInput> input;
    std::unique_ptr<XcbConnection> x;
};

// Two screens side by side; a dock on the left screen's left and top edges takes room from its usable area.
TEST_F(OwnWindowsOnKWinTest, EachPositionPutsTheCardWhereKWinShowsItOnTheScreenUnderThePointer) {
    const TestScreen screens[] = {{"kwin-left", {0, 0, 1280, 800}, {60, 40, 1220, 760}},
                                  {"kwin-right", {1280, 0, 1280, 800}, {1280, 0, 1280, 800}}};
    mapDock({60, 0, 40, 0, 0, 799, 0, 0, 0, 1279, 0, 0});
    ASSERT_TRUE(eventually([&] {
        const auto laidOut = channel->screens();
        return laidOut.size() == 2 && laidOut[0].usableArea == screens[0].usable &&
               laidOut[1].usableArea == screens[1].usable;
    })) << "KWin never took the dock's room from the left screen's usable area";
    const auto windows = startOwnWindows();
    ASSERT_FALSE(HasFatalFailure());
    for (const TestScreen& screen : screens) {
        movePointer(screen.frame.center());
        ASSERT_FALSE(HasFatalFailure());
        expectEachPositionLandsOn(screen, *windows, take());
    }
}

// The overlay lies over all of its own window, wherever KWin put that window and whatever frame it drew
// around it, and nowhere else.
TEST_F(OwnWindowsOnKWinTest, TheToursOverlayDimsItsWholeWindowWhereKWinShowsIt) {
    const auto windows = startOwnWindows();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(windows->command("tour"), "tour shown");
    const auto host = windowTitled(*channel, "Tour host");
    ASSERT_TRUE(host) << "KWin never showed the tour's window";
    const auto content = contentOf(*host);
    ASSERT_TRUE(content) << "KWin never said how it frames the tour's window";
    // Around the window, on whichever screen KWin put it.
    const QRect around = whole(host->frame).adjusted(-40, -40, 40, 40).intersected(QRect(0, 0, 2560, 800));
    const auto [seen, picture] = awaitArea(take(), around, *content, dimmedGreen);
    EXPECT_TRUE(sameWithin1(seen, *content))
        << "the dimming should cover " << described(*content) << ", KWin shows it over " << described(seen);
    save(picture, "kwin-tour");
}

// A user may run the program as a Wayland client. Its tooltip still sits centred just above what it explains,
// on the second screen as on the first, although such a client never learns where its windows are.
TEST_F(OwnWindowsOnKWinTest, AWaylandClientsTooltipSitsAboveWhatItExplainsOnEitherScreen) {
    const auto windows = startOwnWindows("wayland");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(windows->command("tip host"), "tip host shown");
    const auto host = windowTitled(*channel, "Tip host");
    ASSERT_TRUE(host) << "KWin never showed the tip's window";
    for (const QRect screen : {QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 800)}) {
        SCOPED_TRACE(fmt::format("on the screen at x {}", screen.x()));
        const Rect frame{screen.x() + 200.0, 100, host->frame.width(), host->frame.height()};
        ASSERT_TRUE(channel->setFrame(host->id, frame));
        QRect anchor, tip;
        eventually(
            [&] {
                const auto before = take()(screen);
                anchor = before ? areaOf(*before, pureBlue) : QRect();
                if (!whole(frame).contains(anchor) || windows->command("tip") != "tip shown") {
                    return false;
                }
                const auto shown = take()(screen);
                tip = shown ? areaOf(*shown, tipInk) : QRect();
                if (shown) {
                    save(*shown, fmt::format("kwin-tip-{}", screen.x()));
                }
                return !tip.isEmpty();
            },
            std::chrono::seconds(30));
        ASSERT_FALSE(anchor.isEmpty()) << "KWin never showed the tip's window where it was moved";
        ASSERT_FALSE(tip.isEmpty()) << "KWin never showed the tip";
        EXPECT_LE(std::abs(tip.center().x() - anchor.center().x()), 1)
            << "the tip lies over " << described(tip) << ", its anchor at " << described(anchor);
        EXPECT_LE(std::abs(anchor.top() - 1 - tip.bottom() - static_cast<int>(TipWindow::gap)), 1)
            << "the tip lies over " << described(tip) << ", its anchor at " << described(anchor);
        // A tip left up would move with its window and hide where the next one goes.
        ASSERT_EQ(windows->command("no tip"), "no tip");
    }
}

// A gesture clip keeps playing in the program's windows on Plasma's Wayland, on the plugin the program picks
// there (X11 through Xwayland): frames keep coming after the first, as on a plain X server.
TEST_F(OwnWindowsOnKWinTest, AGestureClipKeepsPlaying) {
    const auto windows = startOwnWindows();
    ASSERT_FALSE(HasFatalFailure());
    expectAClipKeepsPlaying(*windows);
}

// GNOME Shell's own picture of an area, taken through its screenshot service.
TakePicture gnomeShellPictures(const HeadlessGnomeShell& shell, const TemporaryFolder& folder) {
    return [&shell, &folder](const QRect& area) -> tl::expected<Picture, std::string> {
        const auto file = folder / "picture.png";
        const auto taken =
            gnomeShellScreenshot(shell.sessionBus(), area.x(), area.y(), area.width(), area.height(), file);
        if (!taken) {
            return tl::unexpected(taken.error());
        }
        return Picture{QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32),
                       area.topLeft()};
    };
}

// Why GNOME Shell with Xwayland cannot run here; empty when it can.
std::string gnomeShellWithXwaylandMissing() {
    if (const auto missing = HeadlessGnomeShell::missingTools(); !missing.empty()) {
        return missing;
    }
    return installed("Xwayland") ? ""
                                 : "Xwayland is not installed (scripts/deps.sh --tests installs xwayland)";
}

// The same on GNOME's Wayland: a headless GNOME Shell with Xwayland and the program's extension, whose top
// bar takes room from the usable area, and whose own screenshots say where the card landed.
TEST(OwnWindowsOnGnomeShellTest, EachPositionPutsTheCardWhereGnomeShellShowsIt) {
    if (const auto missing = gnomeShellWithXwaylandMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto shell = HeadlessGnomeShell::startIfInstalled({FW_GNOME_EXTENSION_43_DIR}, true);
    ASSERT_EQ(shell->failure(), "");
    TestScreen screen{"gnome", {0, 0, 1280, 800}, {}};
    {
        // Read before the program's windows start: the extension answers only the one holding the
        // program's name on the bus.
        EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; },
                     EventLog::Echo::none};
        auto bus = BusService::start(log, shell->sessionBus());
        ASSERT_TRUE(bus) << bus.error();
        GnomeShellWindows channel(log, **bus);
        // A GNOME Shell busy with its start can leave a read unanswered.
        std::vector<CompositorScreen> screens;
        ASSERT_TRUE(eventually([&] { return !(screens = channel.screens()).empty(); }));
        ASSERT_EQ(screens.size(), 1u);
        ASSERT_EQ(screens.front().geometry, screen.frame);
        screen.usable = screens.front().usableArea;
        ASSERT_LT(screen.usable.height(), screen.frame.height()) << "the top bar takes room";
    }
    OwnWindows windows(shell->x11ClientEnvironment());
    ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
    // Placed while GNOME Shell leaves the program's read unanswered, a card goes to the corner of no screen.
    ASSERT_TRUE(eventually([&] { return windows.command("screens") == "screens 1"; }))
        << "the program never saw the screen";
    TemporaryFolder folder;
    const TakePicture take = gnomeShellPictures(*shell, folder);
    expectEachPositionLandsOn(screen, windows, take);

    // Wayland composites every window: the card keeps its shadow, which darkens the desktop just below it
    // and not beyond the shadow's reach.
    const auto frame = windows.show(HUDPosition::center);
    ASSERT_TRUE(frame);
    const QRect card = whole(*frame);
    const auto [seen, picture] = awaitArea(take, whole(screen.frame), card, cardRed);
    const auto blueAt = [&](int belowCard) {
        return qBlue(picture.image.pixel(card.center().x(), card.bottom() + belowCard));
    };
    EXPECT_LT(blueAt(2), blueAt(HUDCard::shadowMargin + 4) - 10) << "the card shows no shadow";
}

// A headless GNOME Shell with Xwayland and the program's extension, and the test's own reading of its
// windows.
struct GnomeShellDesk {
    std::unique_ptr<HeadlessGnomeShell> shell;
    EventLog log{std::nullopt, [] { return std::chrono::system_clock::time_point{}; }, EventLog::Echo::none};
    std::unique_ptr<BusService> bus;
    std::optional<GnomeShellWindows> channel;
};

// Starts it with that many screens side by side; a fatal failure when it does not start.
void start(GnomeShellDesk& desk, int monitors = 1) {
    desk.shell = HeadlessGnomeShell::startIfInstalled({FW_GNOME_EXTENSION_43_DIR}, true, monitors);
    ASSERT_EQ(desk.shell->failure(), "");
    auto bus = BusService::start(desk.log, desk.shell->sessionBus());
    ASSERT_TRUE(bus) << bus.error();
    desk.bus = std::move(*bus);
    desk.channel.emplace(desk.log, *desk.bus, GnomeShellWindows::ReachListener{}, patientGnomeShell);
}

// The dialog's own face, in the light look's window colour.
bool dialogFace(QRgb pixel) {
    static const QRgb face = Theme::palette(Look::light).color(QPalette::Window).rgb();
    return pixel == face;
}

// The editor's green.
bool hostGreen(QRgb pixel) {
    return qRed(pixel) < 16 && qGreen(pixel) > 240 && qBlue(pixel) < 16;
}

// Questions asked from one of the program's windows on the second of two screens, on GNOME's Wayland with the
// program's own choice of Qt plugin: each stands in the middle of the screen with the menu bar, and a
// maximised editor stays maximised under it. Each is asked as soon as GNOME Shell shows the window, before it
// has the focus, as the default profile's question is at the end of the tour.
TEST(OwnWindowsOnGnomeShellTest, AQuestionTakesTheMenuBarScreenAndLeavesItsWindowsSize) {
    if (const auto missing = gnomeShellWithXwaylandMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    GnomeShellDesk desk;
    ASSERT_NO_FATAL_FAILURE(start(desk, 2));
    const auto& shell = desk.shell;
    GnomeShellWindows& channel = *desk.channel;
    std::vector<CompositorScreen> screens;
    ASSERT_TRUE(eventually([&] { return (screens = channel.screens()).size() == 2; }))
        << "GNOME Shell never laid out two screens";
    const QRect usable = whole(screens.back().usableArea);
    const QRect menuBarUsable = whole(screens.front().usableArea);
    const QRect desktop = whole(screens.front().geometry).united(whole(screens.back().geometry));
    TemporaryFolder folder;
    const TakePicture take = gnomeShellPictures(*shell, folder);

    struct Case {
        std::string host;
        std::string title;
        bool maximised;
    };
    const Case cases[] = {{"editor", "Enable the default profile?", true},
                          {"settings", "Give Fernwright access", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        OwnWindows windows(shell->x11ClientEnvironment());
        ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
        ASSERT_EQ(windows.command(c.host), c.host + " shown");
        const std::string hostTitle = c.maximised ? "Editor host" : "Settings host";
        std::optional<CompositorWindow> host;
        const auto placed = [&] {
            host = windowTitled(channel, hostTitle);
            return host && (c.maximised ? whole(host->frame) == usable : usable.contains(whole(host->frame)));
        };
        ASSERT_TRUE(eventually(placed, std::chrono::seconds(30)))
            << "GNOME Shell never showed the window on the second screen"
            << (c.maximised ? ", maximised to " + described(usable) : std::string()) << "; it is at "
            << (host ? described(whole(host->frame)) : "nowhere");
        const QRect frame = whole(host->frame);

        ASSERT_EQ(windows.command("question " + c.title), "question asked");
        // Only once both are drawn.
        const Picture picture = awaitPicture(take, desktop, [](const Picture& taken) {
            return areaOf(taken, dialogFace).width() >= ModalDialogView::minimumWidth &&
                   !areaOf(taken, hostGreen).isEmpty();
        });
        const QRect dialog = areaOf(picture, dialogFace);
        save(picture, "gnome-question-over-" + c.host);
        ASSERT_GE(dialog.width(), ModalDialogView::minimumWidth) << "GNOME Shell never showed the question";
        // Asked from a window on the second screen, the question still stands in the middle of the menu
        // bar's screen; GNOME keeps the place the program gives it.
        EXPECT_TRUE(menuBarUsable.contains(dialog))
            << "the question lies at " << described(dialog) << ", away from the menu bar's screen "
            << described(menuBarUsable);
        EXPECT_LE(std::abs(dialog.center().x() - menuBarUsable.center().x()), 16)
            << "the question should be centred across " << described(menuBarUsable) << ", it lies at "
            << described(dialog);
        EXPECT_FALSE(frame.intersects(dialog)) << "the question covers its window at " << described(frame);
        if (c.maximised) {
            // Its green still reaches every edge of the screen but the title bar's.
            const QRect green = areaOf(picture, hostGreen);
            EXPECT_EQ(green.left(), usable.left())
                << "the editor under the question lies at " << described(green);
            EXPECT_EQ(green.right(), usable.right())
                << "the editor under the question lies at " << described(green);
            EXPECT_EQ(green.bottom(), usable.bottom())
                << "the editor under the question lies at " << described(green);
            EXPECT_TRUE(placed()) << "the editor shrank under the question to "
                                  << described(whole(host->frame));
        }
        ASSERT_EQ(windows.command("answer"), "answered");
        EXPECT_TRUE(eventually(placed))
            << "after the answer the window is at " << described(whole(host->frame));
    }
}

// The part of the first of two screens the program's windows take as free, on GNOME's Wayland with the
// program's own choice of Qt plugin: what GNOME Shell leaves below its top bar. Taking the whole screen, the
// profile editor came out taller than that on a screen 800 high, and GNOME Shell moved it to the other one.
TEST(OwnWindowsOnGnomeShellTest, WindowsTakeWhatTheTopBarLeavesOfTheFirstOfTwoScreensAsFree) {
    if (const auto missing = gnomeShellWithXwaylandMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    GnomeShellDesk desk;
    ASSERT_NO_FATAL_FAILURE(start(desk, 2));
    OwnWindows windows(desk.shell->x11ClientEnvironment());
    ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
    // A shell busy with its start may place its top bar only after it answers.
    std::string expected, free;
    EXPECT_TRUE(eventually([&] {
        const auto screens = desk.channel->screens();
        if (screens.size() != 2) {
            return false;
        }
        const QRect usable = whole(screens.front().usableArea);
        expected = fmt::format("free {} {} {} {}", usable.x(), usable.y(), usable.width(), usable.height());
        free = windows.command("free").value_or("no answer");
        return free == expected;
    })) << "the program's windows take "
        << free << " as free where GNOME Shell leaves " << expected;
}

// GNOME's top bar stands on its primary monitor, which a person may make any of them, not only the one at the
// layout's top-left corner: the program's windows of their own are centred on that monitor.
TEST(OwnWindowsOnGnomeShellTest, TheMenuBarScreenIsGnomesPrimaryMonitor) {
    if (const auto missing = gnomeShellWithXwaylandMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    GnomeShellDesk desk;
    ASSERT_NO_FATAL_FAILURE(start(desk, 2));
    std::vector<CompositorScreen> screens;
    ASSERT_TRUE(eventually([&] { return (screens = desk.channel->screens()).size() == 2; }))
        << "GNOME Shell never laid out two screens";
    // The channel lists the primary monitor first: the one at the origin, until the right one is made it.
    const std::string right = screens.back().name;
    const auto made = makeMutterPrimary(desk.shell->sessionBus(), right);
    ASSERT_TRUE(made) << made.error();
    ASSERT_TRUE(eventually([&] {
        screens = desk.channel->screens();
        return screens.size() == 2 && screens.front().name == right;
    })) << "GNOME never made "
        << right << " its primary monitor";
    OwnWindows windows(desk.shell->x11ClientEnvironment());
    ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
    std::string menuBar;
    EXPECT_TRUE(eventually([&] {
        menuBar = windows.command("menu bar").value_or("no answer");
        return menuBar == "menu bar 1280 0 1280 800";
    })) << "the program takes "
        << menuBar << " for the primary monitor, the right one";
}

// A question about one of the program's windows, on GNOME's Wayland with the program's own choice of Qt
// plugin: its frame stands over the middle of that window's frame as GNOME Shell shows them, so that under
// title bars alike the question's face is centred on the window's. GNOME puts the frame it adds where the
// program moved the question. The Profiles window, a dialog of the editor that GNOME frames where it asked
// to be, never moves once shown, so the program never hears of its title bar from a move.
TEST(OwnWindowsOnGnomeShellTest, AQuestionAboutAWindowStandsOverItsMiddle) {
    if (const auto missing = gnomeShellWithXwaylandMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    GnomeShellDesk desk;
    ASSERT_NO_FATAL_FAILURE(start(desk));
    const auto& shell = desk.shell;
    GnomeShellWindows& channel = *desk.channel;
    TemporaryFolder folder;
    const TakePicture take = gnomeShellPictures(*shell, folder);

    struct Case {
        std::string name;
        std::vector<std::string> opened; // the commands that open the window over the host once it shows
        std::function<bool(QRgb)> colour;
    };
    const Case cases[] = {
        {"host", {}, hostGreen},
        {"profiles", {"profiles"}, pureBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnWindows windows(shell->x11ClientEnvironment());
        ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
        ASSERT_EQ(windows.command("settings"), "settings shown");
        ASSERT_TRUE(windowTitled(channel, "Settings host")) << "GNOME Shell never showed the window";
        for (const std::string& command : c.opened) {
            ASSERT_EQ(windows.command(command), command + " shown");
        }
        // Asked once the person sees the window, as the program's own questions are.
        const QRect screen(0, 0, 1280, 800);
        ASSERT_FALSE(
            areaOf(awaitPicture(take, screen,
                                [&](const Picture& taken) { return !areaOf(taken, c.colour).isEmpty(); }),
                   c.colour)
                .isEmpty())
            << "GNOME Shell never showed the window";

        ASSERT_EQ(windows.command("question about " + c.name), "question asked");
        QRect face, host;
        const Picture picture = awaitPicture(take, screen, [&](const Picture& taken) {
            face = areaOf(taken, dialogFace);
            host = areaOf(taken, c.colour);
            return face.width() >= ModalDialogView::minimumWidth && !host.isEmpty() &&
                   std::abs(face.center().x() - host.center().x()) <= 1 &&
                   std::abs(face.center().y() - host.center().y()) <= 1;
        });
        save(picture, "gnome-question-about-its-window-" + c.name);
        ASSERT_GE(face.width(), ModalDialogView::minimumWidth) << "GNOME Shell never showed the question";
        EXPECT_LE(std::abs(face.center().x() - host.center().x()), 1)
            << "the question lies at " << described(face) << ", its window at " << described(host);
        EXPECT_LE(std::abs(face.center().y() - host.center().y()), 1)
            << "the question lies at " << described(face) << ", its window at " << described(host);
        ASSERT_EQ(windows.command("answer"), "answered");
    }
}

// A window shown again after the program hid its windows, on GNOME's Wayland with the program's own choice of
// Qt plugin, stands where it stood. GNOME lets go of a hidden window with its client where its frame began,
// and it came back a title bar higher, as high as the top bar let it.
TEST(OwnWindowsOnGnomeShellTest, AWindowShownAgainStandsWhereItStood) {
    if (const auto missing = gnomeShellWithXwaylandMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    GnomeShellDesk desk;
    ASSERT_NO_FATAL_FAILURE(start(desk));
    const auto& shell = desk.shell;
    GnomeShellWindows& channel = *desk.channel;
    OwnWindows windows(shell->x11ClientEnvironment());
    ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
    ASSERT_EQ(windows.command("settings"), "settings shown");
    // Its place once GNOME has framed it (the host is 640 pixels high without its title bar).
    std::optional<CompositorWindow> host;
    ASSERT_TRUE(eventually([&] {
        return (host = windowTitled(channel, "Settings host")) && host->frame.height() > 640;
    })) << "GNOME Shell never showed the window framed";
    const QRect stood = whole(host->frame);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(fmt::format("shown again {} time(s)", round));
        ASSERT_EQ(windows.command("hide"), "hidden");
        ASSERT_TRUE(eventually([&] {
            return std::ranges::none_of(channel.windows(), [](const CompositorWindow& window) {
                return window.title == "Settings host";
            });
        })) << "GNOME Shell still shows the hidden window";
        ASSERT_EQ(windows.command("show again"), "shown again");
        std::optional<CompositorWindow> shown;
        const bool same = eventually([&] {
            shown = windowTitled(channel, "Settings host");
            return shown && whole(shown->frame) == stood;
        });
        EXPECT_TRUE(same) << "the window stood at " << described(stood) << ", shown again it stands at "
                          << (shown ? described(whole(shown->frame)) : "nowhere");
    }
}

// A gesture clip keeps playing in the program's windows on GNOME's Wayland, through GNOME Shell's Xwayland.
TEST(OwnWindowsOnGnomeShellTest, AGestureClipKeepsPlaying) {
    if (const auto missing = gnomeShellWithXwaylandMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const auto shell = HeadlessGnomeShell::startIfInstalled({FW_GNOME_EXTENSION_43_DIR}, true);
    ASSERT_EQ(shell->failure(), "");
    OwnWindows windows(shell->x11ClientEnvironment());
    ASSERT_TRUE(windows.ready()) << "the program's windows did not start";
    expectAClipKeepsPlaying(windows);
}

} // namespace
} // namespace fw
