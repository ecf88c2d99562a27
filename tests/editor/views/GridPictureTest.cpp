/*
 * Checks GridPicture's geometry and GridThumbnail's drawing. runs() gathers sorted positions that
 * lie within a pixel of each other. cell() and zonesAtLeast() report zone rectangles from dividers
 * that are sorted and clamped to the picture. Crowded grids must draw quickly, as bands of line
 * colour.
 */
#include "editor/views/GridPicture.h"

#include "editor/views/GridThumbnail.h"
#include "editor/views/Tint.h"
#include "editor/views/ZoneRow.h"
#include "support/PictureChecks.h"
#include "ui/Theme.h"

#include <QDir>
#include <ctime>
#include <gtest/gtest.h>

namespace fw {
namespace {

// Only the gap to the previous position must be under a pixel, so 2.0 to 3.8 forms one run
// although it spans 1.8.
TEST(GridPictureTest, PositionsCloserThanAPixelGatherIntoOneRun) {
    const struct {
        const char* name;
        std::vector<double> positions;
        std::vector<GridPicture::Run> runs;
    } cases[] = {
        {"none", {}, {}},
        {"one", {4}, {{4, 4}}},
        {"a pixel apart stay apart", {0, 1}, {{0, 0}, {1, 1}}},
        {"just under a pixel gather", {0, 0.999}, {{0, 0.999}}},
        {"a chain gathers end to end", {2.0, 2.6, 3.2, 3.8, 9}, {{2.0, 3.8}, {9, 9}}},
        {"sorted first, repeats kept in", {5, 1, 5, 1.5}, {{1, 1.5}, {5, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GridPicture::runs(c.positions), c.runs);
    }
}

TEST(GridPictureTest, CellsComeFromTheClampedSortedEdgesAndOnlyRoomyOnesHoldNumbers) {
    // The first vector splits the rows at y = 50. The second, sorted and clamped, splits the
    // columns at 50, 150 and 200, because 1.5 becomes the edge. That gives 8 zones numbered from
    // 1, row by row.
    const GridPicture picture(GridSpec{{0.5}, {0.75, 1.5, 0.25}}, QSizeF(200, 100));
    EXPECT_EQ(picture.cell(1), QRectF(0, 0, 50, 50));
    EXPECT_EQ(picture.cell(3), QRectF(150, 0, 50, 50));
    EXPECT_EQ(picture.cell(4), QRectF(200, 0, 0, 50)) << "a divider past the edge makes an empty cell";
    EXPECT_EQ(picture.cell(8), QRectF(200, 50, 0, 50));
    EXPECT_EQ(picture.cell(0), std::nullopt);
    EXPECT_EQ(picture.cell(9), std::nullopt);
    // Zones 4 and 8 are zero wide, so they drop out; at a width of 51 only the 100-wide zones 2
    // and 6 remain.
    EXPECT_EQ(picture.zonesAtLeast(QSizeF(50, 50)), (std::vector<std::int64_t>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(picture.zonesAtLeast(QSizeF(51, 10)), (std::vector<std::int64_t>{2, 6}));
}

QImage thumbnailOf(const GridSpec& grid, std::optional<std::int64_t> highlight) {
    GridThumbnail thumbnail;
    thumbnail.resize(ZoneRow::thumbnailSize);
    thumbnail.show(grid, highlight);
    // Filling with white first makes anything the thumbnail leaves undrawn read as white.
    QImage image(ZoneRow::thumbnailSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    thumbnail.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A stored grid may hold far more cells than the thumbnail has pixels: it draws at once, and as it is, the
// cells too thin to see merged into bands of line colour.
TEST(GridPictureTest, AThumbnailOfAThousandDividersAnAxisDrawsAtOnceAndShowsWhereTheyLie) {
    GridSpec grid{{0.5}, {0.25}};
    for (int i = 0; i < 1000; ++i) {
        // Per axis, 1000 dividers cover 0.01 of the width, all within about one pixel.
        grid.columnDividers.push_back(0.75 + i * 1e-5); // all within a pixel of 99 of 132
        grid.rowDividers.push_back(0.75 + i * 1e-5);
    }
    // std::clock counts processor time, not wall time.
    std::clock_t start = std::clock(); // the work, not the time a busy machine takes for it
    const QImage image = thumbnailOf(grid, 1);
    EXPECT_LT(std::clock() - start, CLOCKS_PER_SEC / 2);
    QDir().mkpath(FW_UI_SNAPSHOTS_DIR);
    image.save(FW_UI_SNAPSHOTS_DIR "/grid-thumbnail-crowded.png");

    // These are the expected colours: the highlight at 30 percent sky over white, plain cells at 6
    // percent ink, and lines at 22 percent ink over a plain cell.
    const QColor sky = blended(atOpacity(Theme::sky(), 0.3), Qt::white);
    const QColor faint = blended(atOpacity(Theme::ink(), 0.06), Qt::white);
    const QColor line = blended(atOpacity(Theme::ink(), 0.22), faint);
    EXPECT_TRUE(near(image.pixelColor(16, 20), sky, 3)) << "zone 1, top-left, is lit";
    EXPECT_TRUE(near(image.pixelColor(66, 20), faint, 3)) << "zone 2 is a plain cell";
    EXPECT_TRUE(near(image.pixelColor(120, 20), faint, 3)) << "the last column is a plain cell";
    EXPECT_TRUE(near(image.pixelColor(99, 20), line, 12)) << "the thousand column dividers: one band";
    EXPECT_TRUE(near(image.pixelColor(60, 63), line, 12)) << "the thousand row dividers: one band";

    // With 1001 even dividers on each axis every cell is thinner than a pixel, so timing and
    // colour are checked at the extreme.
    GridSpec even{GridSpec::evenDividers(1001), GridSpec::evenDividers(1001)};
    start = std::clock();
    const QImage dense = thumbnailOf(even, 500'500);
    EXPECT_LT(std::clock() - start, CLOCKS_PER_SEC / 2);
    EXPECT_EQ(countPixels(dense, dense.rect(), [&](const QColor& c) { return near(c, line, 12); }),
              dense.width() * dense.height())
        << "cells thinner than a pixel everywhere: the whole picture is line colour";
}

} // namespace
} // namespace fw
