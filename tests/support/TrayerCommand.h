#pragma once

#include <string>
#include <vector>

namespace fw {

// trayer as the desktop's tray: a bar 120 by 32 pixels along the top edge from the left, so that the first
// icon it takes in sits at the screen's top-left corner.
inline std::vector<std::string> topLeftTrayCommand() {
    return {"trayer",  "--edge", "top",          "--align", "left",     "--widthtype", "pixel",
            "--width", "120",    "--heighttype", "pixel",   "--height", "32"};
}

} // namespace fw
