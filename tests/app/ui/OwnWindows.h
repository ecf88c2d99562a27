#pragma once

#include "base/FileDescriptor.h"
#include "platform/Geometry.h"
#include "profiles/HUDConfig.h"
#include "support/Subprocess.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fw {

// The program's windows that place themselves, in a process of their own on a desktop's X server (a
// compositor's Xwayland or a private Xvfb), with the program's own choice of Qt plugin unless one is named,
// told what to show over a socket.
class OwnWindows {
public:
    explicit OwnWindows(EnvironmentOverrides environment, std::string plugin = "") {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return;
        }
        testEnd_ = FileDescriptor(ends[0]);
        const FileDescriptor windowsEnd(ends[1]);
        environment.emplace_back("QT_QPA_PLATFORM", std::move(plugin));
        process_.emplace(std::vector<std::string>{FW_OWN_WINDOWS}, environment, windowsEnd.get());
        ready_ = readLine(testEnd_.get(), std::chrono::seconds(15)) == "ready";
    }

    bool ready() const { return ready_; }

    // Sends the command; the answer, nothing when none came within that time.
    std::optional<std::string> command(const std::string& line,
                                       std::chrono::milliseconds within = std::chrono::seconds(5)) {
        const std::string sent = line + "\n";
        if (::write(testEnd_.get(), sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) {
            return std::nullopt;
        }
        return readLine(testEnd_.get(), within);
    }

    // Asks for a message at position; the card's frame as the overlay asked for it.
    std::optional<Rect> show(HUDPosition position) {
        const auto answer = command(std::string(toString(position)));
        Rect frame;
        if (!answer || std::sscanf(answer->c_str(), "shown %lf %lf %lf %lf", &frame.origin.x, &frame.origin.y,
                                   &frame.size.width, &frame.size.height) != 4) {
            return std::nullopt;
        }
        return frame;
    }

    // How far the clip the windows play has come: the frames that came as images, and the last one's size.
    struct ClipProgress {
        int frames = 0;
        int width = 0;
        int height = 0;
    };
    std::optional<ClipProgress> clipProgress() {
        const auto answer = command("clip frames");
        ClipProgress progress;
        if (!answer || std::sscanf(answer->c_str(), "clip frames %d %d %d", &progress.frames, &progress.width,
                                   &progress.height) != 3) {
            return std::nullopt;
        }
        return progress;
    }

    // The X window of the question on screen; none while none shows.
    std::optional<unsigned> question() {
        const auto answer = command("modal");
        unsigned window = 0;
        if (!answer || std::sscanf(answer->c_str(), "modal %u", &window) != 1 || window == 0) {
            return std::nullopt;
        }
        return window;
    }

private:
    FileDescriptor testEnd_;
    std::optional<Subprocess> process_;
    bool ready_ = false;
};

} // namespace fw
