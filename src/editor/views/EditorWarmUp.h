#pragma once

#include <chrono>
#include <functional>
#include <vector>

class QObject;

namespace fw {

// What the editor's first opening would otherwise pay once for the whole process, before a single binding
// shows: the widget style, the font database and each of the editor's fonts with the glyphs and fallback
// fonts its text needs, and Qt's SVG image plugin that draws the editor's symbols. Main thread.
class EditorWarmUp {
public:
    using Step = std::function<void()>;

    // Short steps, none of which keeps the event loop long from a key binding's action.
    static std::vector<Step> steps();
    // Every step at once.
    static void run();
    // The caller's steps, then these, one per turn of the event loop once the delay has passed; what is
    // left of them is dropped when the context goes.
    static void schedule(QObject& context, std::chrono::milliseconds delay, std::vector<Step> first);
};

} // namespace fw
