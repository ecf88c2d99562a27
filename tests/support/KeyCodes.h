#pragma once

#include <cstdint>

namespace fw {

// Virtual key codes of the keys the tests press, in the numbering triggers and posted keys use.
inline constexpr std::int64_t keyA = 0;
inline constexpr std::int64_t keyC = 8;
inline constexpr std::int64_t keyV = 9;
inline constexpr std::int64_t keyB = 11;
inline constexpr std::int64_t keyQ = 12;
inline constexpr std::int64_t keyP = 35;
inline constexpr std::int64_t keyK = 40;
inline constexpr std::int64_t keyTab = 48;
inline constexpr std::int64_t keyCommand = 55;
inline constexpr std::int64_t keyShift = 56;
inline constexpr std::int64_t keyOption = 58;
inline constexpr std::int64_t keyControl = 59;
inline constexpr std::int64_t keyF19 = 80;
inline constexpr std::int64_t keyF5 = 96;
inline constexpr std::int64_t keyF6 = 97;
inline constexpr std::int64_t keyF1 = 122;

} // namespace fw
