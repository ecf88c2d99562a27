// The clip player module: the only part of the program that links Qt Multimedia, loaded by the editor when
// the first gesture clip plays (see ClipPlayer.h).
#include "editor/views/ClipPlayer.h"
#include "editor/views/clips/FrameImage.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <type_traits>

// A fresh player for the clip, without audio output, so it never makes a sound. Its video sink is its child:
// deleting the player takes its pipeline down first, then the sink, and frames still queued for the sink
// are dropped with it.
extern "C" Q_DECL_EXPORT QObject* fwPlayClip(const QString& file, fw::ClipFrames frames) {
    static_assert(std::is_same_v<decltype(fwPlayClip), fw::ClipPlayer::Entry>);
    auto* player = new QMediaPlayer();
    auto* sink = new QVideoSink(player);
    // Frames may come from the decoder's thread: the connection queues them onto the sink's.
    QObject::connect(
        sink, &QVideoSink::videoFrameChanged, sink,
        [frames = std::move(frames)](const QVideoFrame& frame) { frames(fw::frameImage(frame)); });
    player->setLoops(QMediaPlayer::Infinite);
    player->setVideoSink(sink);
    player->setSource(QUrl::fromLocalFile(file));
    player->play();
    return player;
}
