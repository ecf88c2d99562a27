#pragma once

#include <cstdint>

namespace fw {

// The result codes of user-interface element calls. The numbers are the ones the program writes into its
// log lines ("AX error -25204"), so every implementation of the seam answers in this one code space.
enum class AXError : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notImplemented = -25208,
    apiDisabled = -25211,
    noValue = -25212,
};

constexpr std::int32_t code(AXError error) {
    return static_cast<std::int32_t>(error);
}

} // namespace fw
