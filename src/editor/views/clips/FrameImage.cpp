#include "editor/views/clips/FrameImage.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <algorithm>
#include <cstdint>

namespace fw {

namespace {

// Where a frame's chroma samples lie: each plane's bytes and the step from one sample to the next.
struct Chroma {
    const std::uint8_t* u;
    const std::uint8_t* v;
    int bytesPerLine;
    int step;
};

bool isFourTwoZero(QVideoFrameFormat::PixelFormat format) {
    using F = QVideoFrameFormat::PixelFormat;
    return format == F::Format_YUV420P || format == F::Format_YV12 || format == F::Format_NV12 ||
           format == F::Format_NV21;
}

Chroma chromaOf(const QVideoFrame& mapped) {
    using F = QVideoFrameFormat::PixelFormat;
    switch (mapped.pixelFormat()) {
    case F::Format_YUV420P:
        return {mapped.bits(1), mapped.bits(2), mapped.bytesPerLine(1), 1};
    case F::Format_YV12:
        return {mapped.bits(2), mapped.bits(1), mapped.bytesPerLine(1), 1};
    case F::Format_NV12:
        return {mapped.bits(1), mapped.bits(1) + 1, mapped.bytesPerLine(1), 2};
    default: // NV21
        return {mapped.bits(1) + 1, mapped.bits(1), mapped.bytesPerLine(1), 2};
    }
}

int clampedByte(int value) {
    return std::clamp(value, 0, 255);
}

// BT.601 in fixed point (16 fractional bits), for video range (luma 16–235) or the full range.
QRgb rgbOf(int y, int u, int v, bool fullRange) {
    const int luma = fullRange ? y * 65536 : (y - 16) * 76309;
    const int cb = u - 128;
    const int cr = v - 128;
    const int red = fullRange ? 91881 * cr : 104597 * cr;
    const int green = fullRange ? -22554 * cb - 46802 * cr : -25675 * cb - 53279 * cr;
    const int blue = fullRange ? 116130 * cb : 132201 * cb;
    constexpr int half = 32768;
    return qRgb(clampedByte((luma + red + half) >> 16), clampedByte((luma + green + half) >> 16),
                clampedByte((luma + blue + half) >> 16));
}

QImage converted(const QVideoFrame& mapped) {
    QImage image(mapped.width(), mapped.height(), QImage::Format_RGB32);
    const bool fullRange = mapped.surfaceFormat().colorRange() == QVideoFrameFormat::ColorRange_Full;
    const Chroma chroma = chromaOf(mapped);
    for (int row = 0; row < image.height(); ++row) {
        const std::uint8_t* luma = mapped.bits(0) + row * mapped.bytesPerLine(0);
        const int chromaRow = (row / 2) * chroma.bytesPerLine;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < image.width(); ++column) {
            const int sample = chromaRow + (column / 2) * chroma.step;
            out[column] = rgbOf(luma[column], chroma.u[sample], chroma.v[sample], fullRange);
        }
    }
    return image;
}

} // namespace

QImage frameImage(const QVideoFrame& frame) {
    if (!frame.isValid()) {
        return {};
    }
    if (!isFourTwoZero(frame.pixelFormat())) {
        return frame.toImage();
    }
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly)) {
        return {};
    }
    QImage image = converted(mapped);
    mapped.unmap();
    return image;
}

} // namespace fw
