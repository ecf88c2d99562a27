#include <QApplication>
#include <cstdlib>
#include <gmock/gmock.h>
#include <string>

// One application object for every test of the executable. Windows go to the offscreen platform unless
// the caller chose another, also when ctest lists the tests. Its one screen is desktop-sized, as the
// windows the tests open are, rather than the plugin's own 800 × 800.
int main(int argc, char** argv) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen == nullptr || std::string(chosen) == "offscreen") {
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" FW_FIXTURES_DIR "/offscreen/desktop-screen.json",
               1);
    }
    ::testing::InitGoogleMock(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
