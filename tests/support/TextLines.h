#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace fw {

// The lines of what a test captured, without their line feeds.
inline std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace fw
