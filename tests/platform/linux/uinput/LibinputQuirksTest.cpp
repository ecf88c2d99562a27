#include "platform/linux/uinput/OwnInputDevices.h"
#include "support/Subprocess.h"
#include "support/TemporaryFolder.h"
#include "support/TouchRecording.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;

const fs::path quirks =
    fs::path(FW_FIXTURES_DIR) / ".." / ".." / "data" / "linux" / "60-fernwright-virtual-keyboard.quirks";

// libinput reads the entry beside its own, and it names the relay keyboard as the program names it.
TEST(LibinputQuirksTest, TheRelayKeyboardsEntryIsValidAndMatchesItsName) {
    const std::string text = fw::testing::TouchRecording::readText(quirks);
    EXPECT_NE(text.find("\nMatchName=" + ownKeyboardSpec().name + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nAttrKeyboardIntegration=internal\n"), std::string::npos);
    if (!installed("libinput")) {
        GTEST_SKIP() << "libinput is not installed (libinput-tools; scripts/deps.sh installs it)";
    }
    const TemporaryFolder folder;
    for (const auto& entry : fs::directory_iterator("/usr/share/libinput")) {
        fs::copy(entry.path(), folder.path() / entry.path().filename());
    }
    fs::copy(quirks, folder.path() / quirks.filename());
    EXPECT_EQ(runProgram({"libinput", "quirks", "validate", "--data-dir", folder.path().string()}), 0);
}

} // namespace
} // namespace fw
