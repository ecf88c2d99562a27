#pragma once

#include "editor/views/ClipPlayer.h"
#include "editor/views/GestureVideo.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <string>

namespace fw {

class GestureVideoView;
class VideoPlaceholder;

// The trigger card's video slot: the kind's looping demonstration clip across the slot's width, or,
// when the kind has no clip or its file cannot be found, the placeholder naming the kind. Main thread.
class GestureVideoSlot final : public QWidget {
    Q_OBJECT

public:
    GestureVideoSlot(QString kindName, const std::optional<std::string>& videoName, GestureVideoLookup lookup,
                     ClipPlayerStart play, QWidget* parent = nullptr);

    // The clip for the binding's values now: another clip swaps in, the same one keeps playing.
    void showVideo(const std::optional<std::string>& videoName);

    // Exactly one of the two is shown.
    GestureVideoView* video() const { return video_; }
    VideoPlaceholder* placeholder() const { return placeholder_; }

private:
    QString kindName_;
    GestureVideoLookup lookup_;
    ClipPlayerStart play_;
    GestureVideoView* video_ = nullptr;
    VideoPlaceholder* placeholder_ = nullptr;
};

} // namespace fw
