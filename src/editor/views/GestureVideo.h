#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace fw {

// Finds the demonstration clip of a video name: the file's path, or none when there is no such clip.
using GestureVideoLookup = std::function<std::optional<QString>(const QString& name)>;

// Where the demonstration clips live: one "<name>.mp4" per video name the editor schema hands out.
namespace GestureVideo {

// The clips installed with the program, in share/fernwright/GestureVideos beside its bin folder (the build
// draws them there beside build/src/app too).
std::optional<QString> installed(const QString& name);

// The clip of that name in a folder of one's own choosing (the tests').
std::optional<QString> inFolder(const QString& folder, const QString& name);

} // namespace GestureVideo

} // namespace fw
