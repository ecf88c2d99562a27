// Draws the gestures' demonstration clips, one MP4 per clip name the editor schema can hand out, into one
// folder, and removes clips of names it no longer hands out. A name without a drawing fails the build.
//
//     fernwright-gesture-clips <output folder> <ffmpeg>

#include "editor/model/EditorSchema.h"
#include "gestureclips/ClipCatalogue.h"
#include "gestureclips/ClipEncoder.h"
#include "gestureclips/ClipPainter.h"
#include "gestureclips/GestureTimeline.h"
#include "gestureclips/NoSchemaServices.h"

#include <QDir>
#include <QGuiApplication>
#include <QThread>
#include <atomic>
#include <iostream>
#include <mutex>
#include <set>

namespace fw {
namespace {

// As many encoders side by side as a shared build machine allows one step of its build.
constexpr int encoders = 4;

// Results keep catalogue order, but a failed request adds no timeline, so drawn[i] matches
// catalogue[i] only when errors stays empty; makeClips encodes only in that case.
std::vector<GestureTimeline> timelines(const std::vector<ClipRequest>& catalogue,
                                       std::vector<std::string>& errors) {
    std::vector<GestureTimeline> all;
    for (const auto& request : catalogue) {
        if (auto timeline = timelineFor(request)) {
            all.push_back(std::move(*timeline));
        } else {
            errors.push_back(timeline.error());
        }
    }
    return all;
}

// Keeps only the .mp4 files the catalogue names. Every .mp4.part file is removed, because the kept
// set holds only .mp4 names.
void removeStaleClips(QDir folder, const std::vector<ClipRequest>& catalogue) {
    std::set<QString> current;
    for (const auto& request : catalogue) {
        current.insert(QString::fromStdString(request.name) + QStringLiteral(".mp4"));
    }
    for (const QString& file :
         folder.entryList({QStringLiteral("*.mp4"), QStringLiteral("*.mp4.part")}, QDir::Files)) {
        if (!current.contains(file)) {
            folder.remove(file);
        }
    }
}

int makeClips(const QString& output, const QString& ffmpeg) {
    NoSchemaServices services;
    const EditorSchema schema(services);
    const std::vector<ClipRequest> catalogue = clipCatalogue(schema);
    std::vector<std::string> errors;
    const std::vector<GestureTimeline> drawn = timelines(catalogue, errors);
    QDir folder(output);
    // The folder is made, and stale clips removed, only when every request has a drawing;
    // otherwise nothing on disk changes.
    if (errors.empty() && !QDir().mkpath(output)) {
        errors.push_back("cannot make the folder " + output.toStdString());
    }
    if (errors.empty()) {
        removeStaleClips(folder, catalogue);
        const ClipEncoder encoder(ffmpeg);
        // Each worker claims the next index by atomic post-increment, so every clip is encoded by
        // exactly one worker, and a worker stops once its index passes the end.
        std::atomic<std::size_t> next = 0;
        std::mutex lock; // guards errors
        std::vector<std::unique_ptr<QThread>> workers;
        for (int i = 0; i < encoders; ++i) {
            // The lambda captures locals by reference, which holds only because every worker is
            // waited on before makeClips returns.
            workers.emplace_back(QThread::create([&] {
                for (std::size_t clip = next++; clip < drawn.size(); clip = next++) {
                    const GestureTimeline& timeline = drawn[clip];
                    const auto made =
                        encoder.encode(folder.filePath(QString::fromStdString(catalogue[clip].name) +
                                                       QStringLiteral(".mp4")),
                                       timeline.frameCount(), ClipStage::framesPerSecond, [&](int frame) {
                                           // Frames are painted on demand as the encoder asks for
                                           // them, each at time frame / framesPerSecond.
                                           return paintClipFrame(timeline.stage, timeline.frame(frame));
                                       });
                    if (!made) {
                        const std::lock_guard guard(lock);
                        errors.push_back(made.error());
                    }
                }
            }));
            workers.back()->start();
        }
        // Waiting here ensures every worker's errors are in place before they are printed.
        for (auto& worker : workers) {
            worker->wait();
        }
    }
    for (const auto& error : errors) {
        std::cerr << "gesture clips: " << error << '\n';
    }
    if (errors.empty()) {
        std::cout << "gesture clips: " << catalogue.size() << " clips in " << output.toStdString() << '\n';
    }
    // Exit status 1 means at least one error; main uses 2 for wrong usage.
    return errors.empty() ? 0 : 1;
}

} // namespace
} // namespace fw

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Exactly two arguments are needed after the program name: the output folder and the ffmpeg
    // path.
    if (arguments.size() != 3) {
        std::cerr << "usage: fernwright-gesture-clips <output folder> <ffmpeg>\n";
        return 2;
    }
    return fw::makeClips(arguments[1], arguments[2]);
}
