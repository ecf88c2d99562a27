#include "app/icons/AppIconRenderer.h"

#include "base/FileIo.h"
#include "support/TemporaryFolder.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <set>

namespace fw {
namespace {

// Colour of an icon pixel, counting antialiased edges as near.
void expectColour(const QImage& image, int x, int y, QColor wanted, int tolerance = 3) {
    const QColor seen = image.pixelColor(x, y);
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y << " is "
                                    << seen.name(QColor::HexArgb).toStdString() << ", wanted "
                                    << wanted.name(QColor::HexArgb).toStdString());
    EXPECT_NEAR(seen.red(), wanted.red(), tolerance);
    EXPECT_NEAR(seen.green(), wanted.green(), tolerance);
    EXPECT_NEAR(seen.blue(), wanted.blue(), tolerance);
    EXPECT_NEAR(seen.alpha(), wanted.alpha(), tolerance);
}

QImage loadPng(const std::filesystem::path& file) {
    return QImage(QString::fromStdString(file.string()), "PNG");
}

const QColor dark(32, 44, 57);
const QColor light(246, 255, 248);
const QColor accent(93, 152, 209);

TEST(AppIconRendererTest, TheSetHasTenFilesNamedByPointsAndScaleAtTheirPixelSizes) {
    const std::pair<const char*, int> expected[] = {
        {"icon_16x16.png", 16},        {"icon_16x16@2x.png", 32},    {"icon_32x32.png", 32},
        {"icon_32x32@2x.png", 64},     {"icon_128x128.png", 128},    {"icon_128x128@2x.png", 256},
        {"icon_256x256.png", 256},     {"icon_256x256@2x.png", 512}, {"icon_512x512.png", 512},
        {"icon_512x512@2x.png", 1024},
    };
    for (const bool document : {false, true}) {
        SCOPED_TRACE(document ? "document" : "application");
        TemporaryFolder folder;
        const auto target = folder / "made" / "on the way" / "Fernwright.iconset";
        ASSERT_TRUE(AppIconRenderer::exportIconset(target, document));
        std::set<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(target)) {
            written.insert(entry.path().filename().string());
        }
        EXPECT_EQ(written.size(), 10u);
        for (const auto& [name, pixels] : expected) {
            SCOPED_TRACE(name);
            const QImage image = loadPng(target / name);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), QSize(pixels, pixels));
            EXPECT_TRUE(image.hasAlphaChannel());
        }
    }
}

TEST(AppIconRendererTest, ExportingAgainReplacesTheFiles) {
    TemporaryFolder folder;
    const auto stale = folder.put("set/icon_16x16.png", "not a picture");
    ASSERT_TRUE(AppIconRenderer::exportIconset(folder / "set", true));
    EXPECT_EQ(loadPng(stale).size(), QSize(16, 16));
    const auto first = readFile(folder / "set" / "icon_512x512@2x.png").value();
    ASSERT_TRUE(AppIconRenderer::exportIconset(folder / "set", false));
    EXPECT_NE(readFile(folder / "set" / "icon_512x512@2x.png").value(), first);
}

TEST(AppIconRendererTest, AFolderThatCannotBeMadeFailsBeforeAnyFileIsWritten) {
    TemporaryFolder folder;
    folder.put("occupied", "a file where a folder should be");
    EXPECT_FALSE(AppIconRenderer::exportIconset(folder / "occupied" / "set", false));
    EXPECT_FALSE(std::filesystem::exists(folder / "occupied" / "set"));
}

TEST(AppIconRendererTest, AnEmptyFolderNameWritesNothingIntoTheWorkingFolder) {
    TemporaryFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const bool written = AppIconRenderer::exportIconset("", false);
    std::filesystem::current_path(previous);
    EXPECT_FALSE(written);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(AppIconRendererTest, TheApplicationIconIsTheLitGlyphOnADarkRoundedSquare) {
    const QImage icon = AppIconRenderer::render(512, false);
    // Rows count from the top; the icon is designed from the bottom.
    expectColour(icon, 2, 2, Qt::transparent); // outside the rounded corner
    expectColour(icon, 40, 256, dark);         // the background left of the glyph
    expectColour(icon, 365, 256, accent);      // the inner shape, always filled
    expectColour(icon, 90, 256, light, 6);     // the glyph's outline
    // The glyph's body: the light veil over the background.
    const QColor body = icon.pixelColor(150, 256);
    EXPECT_GT(body.red(), dark.red());
    EXPECT_LT(body.red(), dark.red() + 20);
}

TEST(AppIconRendererTest, TheDocumentBadgeSitsLowerRightWithItsTeeth) {
    const QImage icon = AppIconRenderer::render(512, true);
    expectColour(icon, 330, 400, light);       // the badge's fill, left of the teeth
    expectColour(icon, 380, 512 - 166, dark);  // first tooth, left of the middle (y 158 to 174)
    expectColour(icon, 420, 512 - 166, light); // nothing right of it
    expectColour(icon, 420, 512 - 138, dark);  // second tooth, right of the middle
    expectColour(icon, 402, 512 - 200, dark);  // the pull tab
    expectColour(icon, 280, 400, dark);        // the application icon left of the badge

    // At 16 pixels the badge spans 9.25 to 15.875 across.
    const QImage small = AppIconRenderer::render(16, true);
    expectColour(small, 8, 14, dark, 6);
    EXPECT_GT(small.pixelColor(10, 14).green(), 200);
    EXPECT_GT(small.pixelColor(15, 14).green(), 150);
}

// Pictures for a person to look at, checked as they were saved: the dark rounded square with its lit glyph,
// and on the document icon the badge in the lower right.
TEST(AppIconRendererTest, SnapshotsOfBothIcons) {
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    for (const bool document : {false, true}) {
        SCOPED_TRACE(document ? "document" : "application");
        const QString path =
            QStringLiteral(FW_UI_SNAPSHOTS_DIR "/icon-%1.png").arg(document ? "document" : "app");
        ASSERT_TRUE(AppIconRenderer::render(256, document).save(path)) << path.toStdString();
        const QImage saved(path);
        ASSERT_EQ(saved.size(), QSize(256, 256));
        expectColour(saved, 1, 1, Qt::transparent);             // outside the rounded corner
        expectColour(saved, 20, 128, dark);                     // the background left of the glyph
        expectColour(saved, 182, 128, accent);                  // the inner shape
        expectColour(saved, 45, 128, light, 6);                 // the glyph's outline
        expectColour(saved, 230, 230, document ? light : dark); // the badge's fill, or the background
    }
}

} // namespace
} // namespace fw
