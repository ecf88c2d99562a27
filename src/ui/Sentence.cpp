#include "ui/Sentence.h"

#include <cctype>

namespace fw {

namespace {

// A reason that opens with the place it arose ("bindings[0].trigger.type: unknown ...") names a key or a file
// there, whose case is part of the name.
bool opensWithPlace(const std::string& reason) {
    const auto colon = reason.find(": ");
    return colon != std::string::npos && reason.find(' ') == colon + 1;
}

} // namespace

std::string asSentence(std::string reason) {
    if (reason.empty()) {
        return reason;
    }
    if (!opensWithPlace(reason)) {
        reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    }
    if (reason.back() != '.') {
        reason += '.';
    }
    return reason;
}

} // namespace fw
