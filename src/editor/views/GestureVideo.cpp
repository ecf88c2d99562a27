#include "editor/views/GestureVideo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace fw::GestureVideo {

std::optional<QString> installed(const QString& name) {
    return inFolder(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/fernwright/GestureVideos"), name);
}

std::optional<QString> inFolder(const QString& folder, const QString& name) {
    const QFileInfo file(folder + QLatin1Char('/') + name + QStringLiteral(".mp4"));
    if (name.isEmpty() || !file.isFile()) {
        return std::nullopt;
    }
    return file.absoluteFilePath();
}

} // namespace fw::GestureVideo
