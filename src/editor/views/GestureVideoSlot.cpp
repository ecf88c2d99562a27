#include "editor/views/GestureVideoSlot.h"

#include "editor/views/GestureVideoView.h"
#include "editor/views/VideoPlaceholder.h"

#include <QHBoxLayout>

namespace fw {

GestureVideoSlot::GestureVideoSlot(QString kindName, const std::optional<std::string>& videoName,
                                   GestureVideoLookup lookup, ClipPlayerStart play, QWidget* parent)
    : QWidget(parent)
    , kindName_(std::move(kindName))
    , lookup_(std::move(lookup))
    , play_(std::move(play)) {
    setObjectName(QStringLiteral("gestureVideoSlot"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    showVideo(videoName);
}

void GestureVideoSlot::showVideo(const std::optional<std::string>& videoName) {
    const std::optional<QString> file =
        videoName && lookup_ ? lookup_(QString::fromStdString(*videoName)) : std::nullopt;
    if (file && video_ == nullptr) {
        delete placeholder_;
        placeholder_ = nullptr;
        video_ = new GestureVideoView(play_, this);
        layout()->addWidget(video_);
    } else if (!file && placeholder_ == nullptr) {
        delete video_;
        video_ = nullptr;
        // The placeholder keeps its own size; the card gives the slot room for it.
        placeholder_ = new VideoPlaceholder(kindName_, this);
        layout()->addWidget(placeholder_);
        layout()->setAlignment(placeholder_, Qt::AlignCenter);
    }
    if (file) {
        video_->setFile(*file);
    }
}

} // namespace fw
