#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace fw {

class EventLog;

// Each frame of a playing clip as an image, on the main thread.
using ClipFrames = std::function<void(const QImage& frame)>;

// Starts a clip playing muted and looping for ever, its frames going to frames. The object returned is the
// media framework's player; deleting it ends the playback at once, and no frame comes after. None when the
// program cannot play clips at all.
using ClipPlayerStart = std::function<std::unique_ptr<QObject>(const QString& file, ClipFrames frames)>;

// The clip player lives in a module of its own (libfernwright-clip-player.so, built from clips/), which
// alone links Qt Multimedia: the editor loads it when the first clip plays.
namespace ClipPlayer {

constexpr const char* moduleFile = "libfernwright-clip-player.so";
// The module's one entry, with C linkage so it is found by this name.
constexpr const char* entryName = "fwPlayClip";
using Entry = QObject*(const QString& file, ClipFrames frames);

// Through the module beside the program or in its installed folder, loaded once for the process; when it
// cannot be loaded, no clip plays and the activity log says why once.
std::unique_ptr<QObject> installed(const QString& file, ClipFrames frames);
// Through the module in that folder (the tests'), logging to log.
ClipPlayerStart inFolder(const QString& folder, EventLog& log);

} // namespace ClipPlayer

} // namespace fw
