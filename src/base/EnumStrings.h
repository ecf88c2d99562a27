#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace fw {

// A string enumeration declares its cases in order (0, 1, 2, ...) and specialises EnumStrings with their
// spellings in the same order; toString, fromString and allCases then work for it.
template <class E> struct EnumStrings;

template <class E>
concept StringEnum = std::is_enum_v<E> && requires { EnumStrings<E>::names; };

template <StringEnum E> constexpr std::string_view toString(E value) {
    return EnumStrings<E>::names[static_cast<std::size_t>(value)];
}

// Exact and case-sensitive: "Center" is not "center".
template <StringEnum E> constexpr std::optional<E> fromString(std::string_view text) {
    const auto& names = EnumStrings<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

template <StringEnum E> constexpr auto allCases() {
    constexpr std::size_t count = EnumStrings<E>::names.size();
    std::array<E, count> cases{};
    for (std::size_t i = 0; i < count; ++i) {
        cases[i] = static_cast<E>(i);
    }
    return cases;
}

} // namespace fw
