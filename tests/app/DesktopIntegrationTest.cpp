#include "base/FileIo.h"
#include "support/TemporaryFolder.h"

#include <QImage>
#include <QProcess>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60'000)) {
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

bool installed(const char* tool) {
    return runTool("sh", {"-c", QString("command -v %1").arg(tool)}).status == 0;
}

// What `cmake --install` puts in place, in a prefix of the test's own.
TEST(DesktopIntegrationTest, InstallsAValidEntryTheProfileFileTypeAndTheIcons) {
    for (const char* tool : {"desktop-file-validate", "update-mime-database"}) {
        if (!installed(tool)) {
            GTEST_SKIP() << tool << " is not installed (desktop-file-utils, shared-mime-info)";
        }
    }
    const TemporaryFolder prefix;
    const ToolRun install = runTool(
        FW_CMAKE, {"--install", FW_BUILD_DIR, "--prefix", QString::fromStdString(prefix.path().string())});
    ASSERT_EQ(install.status, 0) << install.output;

    EXPECT_TRUE(fs::exists(prefix / "bin" / "fernwright"));
    const fs::path entry = prefix / "share" / "applications" / "fernwright.desktop";
    const ToolRun validated = runTool("desktop-file-validate", {QString::fromStdString(entry.string())});
    EXPECT_EQ(validated.status, 0);
    EXPECT_EQ(validated.output, "");
    const std::string text = readFile(entry).value();
    // KWin finds the entry of a program by the full path its Exec names, and offers it its fake input.
    EXPECT_THAT(text, HasSubstr("\nExec=" + (prefix / "bin" / "fernwright").string() + " %F\n"));
    EXPECT_THAT(text, HasSubstr("\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n"));
    EXPECT_THAT(text, HasSubstr("\nMimeType=application/x-fernwright-profile;\n"));

    // The gestures' demonstration clips the build drew, where the installed program looks for them.
    EXPECT_GT(fs::file_size(prefix / "share" / "fernwright" / "GestureVideos" / "3finger_swipe_left.mp4"),
              0u);

    // The relay keyboard's quirks, where libinput reads them when the prefix is /usr.
    EXPECT_TRUE(fs::exists(prefix / "share" / "libinput" / "60-fernwright-virtual-keyboard.quirks"));

    // The install brought the file type into the prefix's type database.
    EXPECT_THAT(readFile(prefix / "share" / "mime" / "globs2").value(),
                HasSubstr("application/x-fernwright-profile:*.fwprofile"));

    for (const int size : {16, 32, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const fs::path folder =
            prefix / "share" / "icons" / "hicolor" / (std::to_string(size) + "x" + std::to_string(size));
        EXPECT_EQ(QImage(QString::fromStdString((folder / "apps" / "fernwright.png").string())).size(),
                  QSize(size, size));
        EXPECT_EQ(QImage(QString::fromStdString(
                             (folder / "mimetypes" / "application-x-fernwright-profile.png").string()))
                      .size(),
                  QSize(size, size));
    }
}

} // namespace
} // namespace fw
