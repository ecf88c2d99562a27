#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fw {

// A random (version 4) UUID: the identity of an editor row or of one presentation of a sheet, and the
// unique part of a temporary name. Value type, ordered, hashable; the default value is the nil UUID.
class Uuid {
public:
    // From the kernel's cryptographic random source (getrandom); throws std::runtime_error only when no
    // such source exists at all.
    static Uuid random();

    // The standard text form in upper case: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string toString() const;
    // Whether text is in that form (36 characters, upper-case digits, dashes at their places): the unique
    // part of a name this program made.
    static bool isText(std::string_view text);

    std::size_t hash() const;
    auto operator<=>(const Uuid&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace fw

template <> struct std::hash<fw::Uuid> {
    std::size_t operator()(const fw::Uuid& id) const noexcept { return id.hash(); }
};
