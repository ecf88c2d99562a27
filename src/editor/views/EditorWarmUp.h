#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace fw {

// What the editor's first opening would otherwise pay once for the whole process, before a single binding
// shows: the widget style, the font database and each of the editor's fonts with the glyphs and fallback
// fonts its text needs, and Qt's SVG image plugin that draws the editor's symbols. Made and scheduled on the
// main thread.
class EditorWarmUp {
public:
    using Step = std::function<void()>;
    // Steps that run one per turn of the event loop, then one that runs on a thread of its own while the loop
    // goes on, then steps that run one per turn again.
    struct Plan {
        std::vector<Step> first;
        Step offThread;
        std::vector<Step> then;
    };

    // The caller's steps first, then the font database, read off the main thread: on a desktop with many
    // fonts it is the one step long enough to hold up a key binding's action. The rest are short.
    static Plan plan(std::vector<Step> first);
    // Every step at once, on the calling thread.
    static void run();

    EditorWarmUp() = default;
    // Waits for a step under way on its thread; the steps left are dropped.
    ~EditorWarmUp();
    EditorWarmUp(const EditorWarmUp&) = delete;
    EditorWarmUp& operator=(const EditorWarmUp&) = delete;

    // Starts the plan once the delay has passed.
    void schedule(std::chrono::milliseconds delay, Plan plan);

private:
    using Shared = std::shared_ptr<const Plan>;
    using Steps = std::vector<Step> Plan::*;
    void runFrom(const Shared& plan, Steps steps, std::size_t next);
    void startOffThread(const Shared& plan);

    QObject turns_; // receives the turns; lives until the thread below has ended
    std::jthread offThread_;
};

} // namespace fw
