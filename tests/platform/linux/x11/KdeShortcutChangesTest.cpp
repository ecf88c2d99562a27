#include "platform/linux/DesktopShortcutsFileWatch.h"
#include "platform/linux/KdeGlobalShortcuts.h"
#include "support/AltChordBindings.h"
#include "support/InputWindowSuite.h"
#include "support/LogMessages.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

using ::testing::Contains;
using ::testing::Not;

// How KDE's shortcut daemon writes its file: a new one renamed over the old, or, where it cannot replace the
// file (a file linked from elsewhere, a folder it may not write), the file itself.
enum class Write { replaced, inPlace };

void writeShortcuts(const std::filesystem::path& file, const std::string& text, Write how) {
    const auto target = how == Write::replaced ? std::filesystem::path(file.string() + ".Xq2rTz") : file;
    std::ofstream(target, std::ios::binary | std::ios::trunc) << text;
    if (how == Write::replaced) {
        std::filesystem::rename(target, file);
    }
}

std::string maximizeOn(const std::string& chord) {
    return "[kwin]\n_k_friendly_name=KWin\nWindow Maximize=" + chord + ",Meta+PgUp,Maximize Window\n";
}

// The program on Plasma's X11 session under KWin, following the shortcuts the person changes in KDE's
// Shortcuts settings while it runs, as KDE's shortcut daemon writes them to its file.
class KdeShortcutChangesTest : public InputWindowSuite<KdeShortcutChangesTest>,
                               public ::testing::WithParamInterface<Write> {
public:
    static XServerOptions serverOptions() {
        return {.screens = {{0, 0, 1024, 768}}, .windowManager = WindowManager::kwin};
    }
};

// KDE keeps Maximize Window on Alt+F10 when the program starts, and Alt+F9 for nothing. The person moves it
// to Alt+F9: the binding on Alt+F10 takes its chord from then on, and the one on Alt+F9 leaves its chord to
// KDE; the log says so as it does at start.
TEST_P(KdeShortcutChangesTest, ABindingTakesAChordKdeLetGoAndLeavesOneKdeTookWhileItRuns) {
    const auto config = server->kwinConfigFolder();
    std::filesystem::create_directories(config);
    const auto file = kdeGlobalShortcutsFile(config);
    writeShortcuts(file, maximizeOn("Alt+F10"), Write::replaced);
    AltChordBindings bindings(log, *server, ledger);
    const DesktopShortcutsFileWatch watch(
        file, [&] { return kdeGlobalShortcuts(config); },
        [&](std::vector<DesktopShortcut> shortcuts) {
            bindings.taps.setDesktopShortcuts(std::move(shortcuts));
        });
    ASSERT_TRUE(bindings.claim());

    auto lines = bindings.typeChords(*window);
    EXPECT_THAT(lines, Contains("KeyPress 0xffc7 state=0x8")) << "Alt+F10 is KDE's: left to it";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0xffc6 state=0x8"))) << "Alt+F9 is free: swallowed";

    // Another file in the same folder, which KWin and the rest of KDE write all the time, changes nothing.
    std::ofstream(config / "kwinrc", std::ios::app) << "\n";
    writeShortcuts(file, maximizeOn("Alt+F9"), GetParam());
    ASSERT_TRUE(AltChordBindings::toldOnce(
        log,
        "Input tap: the key of KDE's shortcut Window Maximize of kwin (Alt+F9) is seen but never swallowed",
        "Input tap: the key of KDE's shortcut Window Maximize of kwin (Alt+F10) is swallowed again: the "
        "desktop no longer keeps it"))
        << ::testing::PrintToString(logMessages(log));
    ASSERT_TRUE(bindings.inForce());

    lines = bindings.typeChords(*window);
    EXPECT_THAT(lines, Contains("KeyPress 0xffc6 state=0x8")) << "Alt+F9 is KDE's now";
    EXPECT_THAT(lines, Not(Contains("KeyPress 0xffc7 state=0x8"))) << "Alt+F10 is free now";
}

INSTANTIATE_TEST_SUITE_P(EitherWay, KdeShortcutChangesTest,
                         ::testing::Values(Write::replaced, Write::inPlace), [](const auto& info) {
                             return info.param == Write::replaced ? "Replaced" : "InPlace";
                         });

} // namespace
} // namespace fw
