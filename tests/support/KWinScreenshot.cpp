#include "support/KWinScreenshot.h"

#include "base/FileDescriptor.h"
#include "platform/linux/dbus/SdBus.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace fw {

namespace {

// Reads exactly size bytes, at most a few seconds: KWin writes the picture from a thread of its own after
// it answered the call.
bool readAll(int descriptor, char* into, std::size_t size) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t done = 0;
    while (done < size && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        const ssize_t n = ::read(descriptor, into + done, size - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return done == size;
}

} // namespace

tl::expected<KWinPicture, std::string> kwinScreenshot(const std::string& busAddress, int x, int y, int width,
                                                      int height) {
    auto bus = SdBus::session(busAddress);
    if (!bus) {
        return tl::unexpected(bus.error());
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return tl::unexpected(std::string("no pipe"));
    }
    const FileDescriptor reading(ends[0]);
    FileDescriptor writing(ends[1]);
    // No options: the picture of the area as it shows, in KWin's own format (32-bit ARGB, premultiplied).
    const auto called =
        bus->call({"org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea"},
                  [&](sd_bus_message* m) {
                      return sd_bus_message_append(m, "iiuua{sv}h", x, y, static_cast<std::uint32_t>(width),
                                                   static_cast<std::uint32_t>(height), 0, writing.get());
                  });
    writing = FileDescriptor();
    if (!called) {
        return tl::unexpected(called.error());
    }
    KWinPicture picture{x, y, width, height, {}};
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!readAll(reading.get(), reinterpret_cast<char*>(picture.pixels.data()),
                 picture.pixels.size() * sizeof(std::uint32_t))) {
        return tl::unexpected(std::string("KWin sent less than the whole picture"));
    }
    return picture;
}

} // namespace fw
