#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <string>
#include <tl/expected.hpp>

namespace fw {

// Encodes frames of one size to a silent H.264 MP4 with ffmpeg and libx264, small and quick to decode.
// The file appears whole or not at all. Runs on a QThread of the caller's (ffmpeg's pipe needs its
// event dispatcher) and starts one single-threaded encoder, so several clips can be made side by side.
class ClipEncoder {
public:
    explicit ClipEncoder(QString ffmpeg)
        : ffmpeg_(std::move(ffmpeg)) {}

    tl::expected<void, std::string> encode(const QString& path, int frameCount, int framesPerSecond,
                                           const std::function<QImage(int)>& frame) const;

private:
    QString ffmpeg_;
};

} // namespace fw
