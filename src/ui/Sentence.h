#pragma once

#include <string>

namespace fw {

// A reason in a library's words ("cannot write /x: No space left on device"), as a sentence of a notice: a
// capital first letter, unless it opens with the key or file it is about ("bindings[0].trigger: ..."), and a
// full stop at the end.
std::string asSentence(std::string reason);

} // namespace fw
