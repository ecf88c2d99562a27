#pragma once

#include "editor/views/ClipPlayer.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

namespace fw {

// Plays one demonstration clip, muted and looping for ever, in a rounded frame, 160:109 to its width.
// It decodes only while it can be seen: the player is built when the view is shown (its window shown
// or brought back from the dock) and torn down when it is hidden, minimised or destroyed; each new
// player starts the clip from its first frame. Where no player can start, the frame stays empty, as for a
// clip that cannot play. Main thread.
class GestureVideoView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int aspectWidth = 160, aspectHeight = 109;

    explicit GestureVideoView(ClipPlayerStart start, QWidget* parent = nullptr);
    ~GestureVideoView() override;

    // A different clip replaces the one playing, from its first frame; the same clip keeps playing.
    void setFile(const QString& path);
    const QString& file() const { return file_; }
    // The media framework's player while the view is playing; none while it is idle.
    QObject* player() const { return player_.get(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {aspectWidth, aspectHeight}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void play();
    void teardown();

    ClipPlayerStart start_;
    QString file_;
    std::unique_ptr<QObject> player_;
    QImage frame_;
};

} // namespace fw
