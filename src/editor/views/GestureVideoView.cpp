#include "editor/views/GestureVideoView.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace fw {

namespace {

constexpr double cornerRadius = 8;

} // namespace

GestureVideoView::GestureVideoView(ClipPlayerStart start, QWidget* parent)
    : QWidget(parent)
    , start_(std::move(start)) {
    setObjectName(QStringLiteral("gestureVideo"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

GestureVideoView::~GestureVideoView() {
    teardown();
}

void GestureVideoView::setFile(const QString& path) {
    if (path == file_) {
        return;
    }
    file_ = path;
    // A fresh player rather than a new source in the running one: GStreamer's H.264 decoder can crash
    // when a pipeline whose source was swapped while playing is taken down later.
    if (player_ != nullptr) {
        teardown();
        play();
    }
}

int GestureVideoView::heightForWidth(int width) const {
    return (width * aspectHeight + aspectWidth / 2) / aspectWidth;
}

// A spontaneous show is the window coming back from the dock; a spontaneous hide, its going there.
void GestureVideoView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (isVisible() && !window()->isMinimized()) {
        play();
    } else {
        teardown();
    }
}

void GestureVideoView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    teardown();
}

void GestureVideoView::play() {
    if (player_ != nullptr || file_.isEmpty()) {
        return;
    }
    player_ = start_(file_, [this](const QImage& frame) {
        frame_ = frame;
        update();
    });
}

void GestureVideoView::teardown() {
    if (player_ == nullptr) {
        return;
    }
    // Deleting the player takes its pipeline down in one go. Stopping it first would start a flushing seek
    // that can still be running in the decoder's thread while the pipeline is taken apart.
    player_.reset();
    frame_ = QImage();
    update();
}

// The whole clip, letterboxed in a rounded frame with the cards' hairline around it.
void GestureVideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    if (!frame_.isNull()) {
        QPainterPath rounded;
        rounded.addRoundedRect(bounds, cornerRadius, cornerRadius);
        painter.save();
        painter.setClipPath(rounded);
        const QSizeF shown = QSizeF(frame_.size()).scaled(bounds.size(), Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(QPointF((bounds.width() - shown.width()) / 2, (bounds.height() - shown.height()) / 2),
                   shown),
            frame_);
        painter.restore();
    }
    painter.setPen(QPen(Theme::cardStroke(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

} // namespace fw
