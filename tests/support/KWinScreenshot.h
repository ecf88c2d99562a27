#pragma once

#include <cstdint>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace fw {

// What KWin itself shows on part of its screens, composited: the truth of where windows landed. Pixels run
// row by row from the top left, each 0xAARRGGBB with premultiplied alpha.
struct KWinPicture {
    int x = 0, y = 0, width = 0, height = 0; // the area taken, in global coordinates
    std::vector<std::uint32_t> pixels;
};

// Takes the picture through KWin's screenshot service on the session bus at busAddress. KWin answers only a
// program its desktop entries trust with "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2"
// (HeadlessKWin::trustEntry); the failure says why in KWin's words.
tl::expected<KWinPicture, std::string> kwinScreenshot(const std::string& busAddress, int x, int y, int width,
                                                      int height);

} // namespace fw
