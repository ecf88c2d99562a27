#include "ui/Sentence.h"

#include <cctype>

namespace fw {

std::string asSentence(std::string reason) {
    if (reason.empty()) {
        return reason;
    }
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    if (reason.back() != '.') {
        reason += '.';
    }
    return reason;
}

} // namespace fw
