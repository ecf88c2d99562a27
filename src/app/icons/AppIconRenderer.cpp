#include "app/icons/AppIconRenderer.h"

#include "app/icons/IconShapes.h"
#include "base/AtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <fmt/format.h>
#include <string_view>
#include <system_error>

namespace fw {

namespace {

// The icons are designed on a grid of this many units a side.
constexpr double grid = 512;

const QColor dark(32, 44, 57);
const QColor light(246, 255, 248);
const QColor lightVeil(246, 255, 248, qRound(0.07 * 255));
const QColor accent(93, 152, 209);

std::optional<QByteArray> encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

const std::array<AppIconRenderer::IconsetEntry, 10> AppIconRenderer::iconset{{
    {16, 1},
    {16, 2},
    {32, 1},
    {32, 2},
    {128, 1},
    {128, 2},
    {256, 1},
    {256, 2},
    {512, 1},
    {512, 2},
}};

std::string AppIconRenderer::IconsetEntry::fileName() const {
    return fmt::format("icon_{0}x{0}{1}", points, scale == 1 ? ".png" : "@2x.png");
}

void AppIconRenderer::draw(double size, QPainter& painter) {
    const double s = size / grid;
    painter.save();
    useDesignSpace(painter, size);
    fillShape(painter, {16 * s, 16 * s, 480 * s, 480 * s, 112 * s}, dark);

    // The status glyph's 18-unit box becomes 400 units, centred on the grid.
    const double k = s * 400 / 18;
    const double o = 56 * s;
    const RoundedRect outer{o + 1.5 * k, o + 3.5 * k, 15 * k, 11 * k, 2.5 * k};
    fillShape(painter, outer, lightVeil);
    strokeShape(painter, outer, light, 1.1 * k);
    fillShape(painter, {o + 8.5 * k, o + 5 * k, 6 * k, 8 * k, 3 * k}, accent);
    painter.restore();
}

void AppIconRenderer::drawDocument(double size, QPainter& painter) {
    draw(size, painter);
    const double s = size / grid;
    painter.save();
    useDesignSpace(painter, size);
    const RoundedRect badge{296 * s, 4 * s, 212 * s, 212 * s, 52 * s};
    fillShape(painter, badge, light);
    strokeShape(painter, badge, dark, 10 * s);

    // A zip fastener's teeth, alternating left and right of the badge's middle, top down: the file is an
    // archive.
    const double middle = badge.x + badge.width / 2;
    const double top = badge.y + badge.height;
    bool left = true;
    for (double y = top - 58 * s; badge.y + 26 * s < y; y -= 16 * s + 12 * s) {
        painter.fillRect(QRectF(left ? middle - 34 * s : middle, y, 34 * s, 16 * s), dark);
        left = !left;
    }
    fillShape(painter, {middle - 14 * s, top - 44 * s, 28 * s, 30 * s, 8 * s}, dark);
    painter.restore();
}

QImage AppIconRenderer::render(int size, bool document) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (document) {
        drawDocument(size, painter);
    } else {
        draw(size, painter);
    }
    return image;
}

bool AppIconRenderer::exportIconset(const std::filesystem::path& folder, bool document) {
    if (folder.empty()) {
        return false; // no folder named: the set must not land in whatever folder the process started in
    }
    std::error_code ignored; // a folder that cannot be made shows as the first failed write
    std::filesystem::create_directories(folder, ignored);
    for (const IconsetEntry& entry : iconset) {
        const QImage image = render(entry.pixels(), document);
        const auto png = image.isNull() ? std::nullopt : encodePng(image);
        if (!png ||
            !writeFileAtomically(folder / entry.fileName(), std::string_view(png->data(), png->size()))) {
            return false;
        }
    }
    return true;
}

} // namespace fw
