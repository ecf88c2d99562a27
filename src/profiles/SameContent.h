#pragma once

#include <memory>

namespace fw {

// Whether two shared records are the same by content: the same record, or two alike. Records shared from a
// cache are most often the same, which spares comparing them field by field.
template <class T> bool sameContent(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    return a == b || (a && b && *a == *b);
}

} // namespace fw
