#include "platform/linux/x11/KeyPositions.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace fw {

namespace {

// X key codes of the typing keys, row by row from the digits down, and the virtual key at each place.
constexpr std::pair<xcb_keycode_t, std::int64_t> places[] = {
    {49, 50}, {10, 18}, {11, 19}, {12, 20}, {13, 21}, {14, 23}, {15, 22}, {16, 26}, {17, 28}, {18, 25},
    {19, 29}, {20, 27}, {21, 24}, {24, 12}, {25, 13}, {26, 14}, {27, 15}, {28, 17}, {29, 16}, {30, 32},
    {31, 34}, {32, 31}, {33, 35}, {34, 33}, {35, 30}, {51, 42}, {38, 0},  {39, 1},  {40, 2},  {41, 3},
    {42, 5},  {43, 4},  {44, 38}, {45, 40}, {46, 37}, {47, 41}, {48, 39}, {94, 10}, {52, 6},  {53, 7},
    {54, 8},  {55, 9},  {56, 11}, {57, 45}, {58, 46}, {59, 43}, {60, 47}, {61, 44},
};

} // namespace

std::optional<std::int64_t> keyAtPosition(xcb_keycode_t keycode) {
    const auto* found = std::find_if(std::begin(places), std::end(places),
                                     [&](const auto& place) { return place.first == keycode; });
    return found != std::end(places) ? std::optional(found->second) : std::nullopt;
}

std::optional<xcb_keycode_t> positionOfKey(std::int64_t virtualKey) {
    const auto* found = std::find_if(std::begin(places), std::end(places),
                                     [&](const auto& place) { return place.second == virtualKey; });
    return found != std::end(places) ? std::optional(found->first) : std::nullopt;
}

} // namespace fw
