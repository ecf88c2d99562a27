#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

// A SHA-256 digest fed piece by piece, for input that is never in memory at once (a profile folder's
// paths and files). The digest is written as 64 lower-case hexadecimal digits, every byte as two digits.
// Computed here rather than by a crypto library: the digests name content, and loading one at every
// start cost more than the hashing ever does.
class Sha256 {
public:
    Sha256& update(std::string_view bytes);

    // The digest of everything fed so far; feeding may go on afterwards.
    std::string hexDigest() const;

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> pending_{}; // the bytes of a block not yet full
    std::uint64_t length_ = 0;               // bytes fed so far
};

// The digest of one piece of bytes.
std::string sha256Hex(std::string_view bytes);

} // namespace fw
