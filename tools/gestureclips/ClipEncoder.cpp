/*
 * Encodes frames into an MP4 by piping raw RGB bytes to an ffmpeg child process. encode asks for
 * the frames one at a time. It starts ffmpeg on the first frame, once the size is known, and
 * writes each frame in full before asking for the next. Finally it closes ffmpeg's input, waits
 * for it to exit and renames the .part output onto the final path. Every failure deletes the
 * partial file and returns the path with a reason.
 */
#include "gestureclips/ClipEncoder.h"

#include <QFile>
#include <QProcess>
#include <filesystem>

namespace fw {
namespace {

QByteArray rgbBytes(const QImage& image) {
    // RGB888 has 3 bytes per pixel, matching rgb24. Scanlines can be padded to a 4-byte boundary,
    // so only width × 3 bytes of each row are copied; a 101-wide row holds 303 bytes of pixels
    // inside a 304-byte line.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    const auto row = static_cast<qsizetype>(rgb.width()) * 3;
    bytes.reserve(row * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), row);
    }
    return bytes;
}

QStringList arguments(QSize size, int framesPerSecond, const QString& output) {
    // The input side tells ffmpeg that stdin carries raw rgb24 frames of this size and rate, which
    // must match rgbBytes. The output format is given with -f mp4 because the .part name says
    // nothing about it, and -y lets a leftover partial file be overwritten.
    return {QStringLiteral("-hide_banner"),
            QStringLiteral("-loglevel"),
            QStringLiteral("error"),
            QStringLiteral("-y"),
            QStringLiteral("-f"),
            QStringLiteral("rawvideo"),
            QStringLiteral("-pix_fmt"),
            QStringLiteral("rgb24"),
            QStringLiteral("-s"),
            QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
            QStringLiteral("-r"),
            QString::number(framesPerSecond),
            QStringLiteral("-i"),
            QStringLiteral("pipe:0"),
            QStringLiteral("-an"),
            QStringLiteral("-c:v"),
            QStringLiteral("libx264"),
            QStringLiteral("-preset"),
            QStringLiteral("veryfast"),
            QStringLiteral("-tune"),
            QStringLiteral("animation"),
            QStringLiteral("-crf"),
            QStringLiteral("23"),
            QStringLiteral("-threads"),
            QStringLiteral("1"),
            QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"),
            QStringLiteral("-movflags"),
            QStringLiteral("+faststart"),
            QStringLiteral("-f"),
            QStringLiteral("mp4"),
            output};
}

} // namespace

tl::expected<void, std::string> ClipEncoder::encode(const QString& path, int frameCount, int framesPerSecond,
                                                    const std::function<QImage(int)>& frame) const {
    const QString partial = path + QStringLiteral(".part");
    const auto failed = [&](const QString& why) {
        QFile::remove(partial);
        return tl::unexpected((path + QStringLiteral(": ") + why).toStdString());
    };
    QProcess ffmpeg;
    // Only ffmpeg's standard output is forwarded; its standard error stays readable here for the
    // failure messages.
    ffmpeg.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    bool started = false;
    for (int i = 0; i < frameCount; ++i) {
        const QImage image = frame(i);
        if (!started) {
            // The size is taken from the first frame alone, so every later frame must be the same
            // size.
            ffmpeg.start(ffmpeg_, arguments(image.size(), framesPerSecond, partial));
            if (!ffmpeg.waitForStarted(-1)) {
                return failed(QStringLiteral("ffmpeg did not start: ") + ffmpeg.errorString());
            }
            started = true;
        }
        ffmpeg.write(rgbBytes(image));
        // Draining the write buffer before asking for the next frame keeps at most one frame
        // queued in memory; −1 means no timeout.
        while (ffmpeg.bytesToWrite() > 0) {
            if (!ffmpeg.waitForBytesWritten(-1)) {
                return failed(QStringLiteral("ffmpeg stopped taking frames: ") +
                              QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
            }
        }
    }
    if (!started) {
        // With zero frames ffmpeg never ran, and the call still removes any stale partial file.
        return failed(QStringLiteral("no frames"));
    }
    // Closing stdin signals the end of input, which ffmpeg needs before it can finish the file and
    // exit.
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(-1);
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        return failed(QStringLiteral("ffmpeg failed: ") +
                      QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
    }
    std::error_code error;
    // The rename happens only after a clean exit, so the final path never holds a half-written
    // clip.
    std::filesystem::rename(partial.toStdString(), path.toStdString(), error);
    if (error) {
        return failed(QString::fromStdString(error.message()));
    }
    return {};
}

} // namespace fw
