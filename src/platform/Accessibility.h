#pragma once

#include "platform/AXError.h"
#include "platform/AXValue.h"
#include "platform/RunningApplication.h"

#include <string_view>
#include <tl/expected.hpp>

namespace fw {

template <class T> using AXResult = tl::expected<T, AXError>;

// Attribute-shaped access to the user-interface elements of other applications. Every read, write and action
// is one call with its own result code, so callers keep the exact order of calls they need (a window's size
// is written, then its position, then its size again). Main thread only.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    virtual AXElement applicationElement(ProcessId pid) = 0;
    // A read that succeeds without a value answers AXError::noValue.
    virtual AXResult<AXValue> attribute(const AXElement& element, std::string_view name) = 0;
    virtual AXError setAttribute(const AXElement& element, std::string_view name, const AXValue& value) = 0;
    virtual AXError performAction(const AXElement& element, std::string_view action) = 0;
};

} // namespace fw
