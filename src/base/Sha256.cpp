/*
 * Computes SHA-256 incrementally: update gathers input into 64-byte blocks and compresses each
 * full block into the eight-word state, and hexDigest pads a copy and writes its state out as hex.
 * length_ counts every byte fed, and its remainder modulo 64 is how many bytes wait in pending_,
 * so update and hexDigest agree on the buffer without a separate counter.
 */
#include "base/Sha256.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace fw {
namespace {

constexpr std::array<std::uint32_t, 64> roundConstants{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Most significant byte first, as the standard requires whatever the host's byte order.
std::uint32_t bigEndianWord(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
           std::uint32_t{bytes[3]};
}

} // namespace

void Sha256::compress(const std::uint8_t* block) {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        w[i] = bigEndianWord(block + 4 * i);
    }
    // Expands 16 message words to 64; each new word mixes four earlier ones, so the order of the
    // loop matters.
    for (std::size_t i = 16; i < 64; ++i) {
        const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies of the eight words; their results are added into state_ only after
    // all 64 rounds.
    auto [a, b, c, d, e, f, g, h] = state_;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + roundConstants[i] + w[i];
        const std::uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + s0 + majority;
    }
    const std::array<std::uint32_t, 8> worked{a, b, c, d, e, f, g, h};
    for (std::size_t i = 0; i < 8; ++i) {
        state_[i] += worked[i];
    }
}

Sha256& Sha256::update(std::string_view bytes) {
    if (bytes.empty()) {
        return *this;
    }
    auto next = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    // Bytes left waiting by earlier calls; they are completed to a full block first so the input
    // keeps its order.
    std::size_t held = length_ % 64;
    length_ += left;
    if (held > 0) {
        const std::size_t taken = std::min(left, 64 - held);
        std::memcpy(pending_.data() + held, next, taken);
        next += taken;
        left -= taken;
        // Example: 10 held and 20 fed make 30, still short of 64, so the bytes just wait.
        if (held + taken < 64) {
            return *this;
        }
        compress(pending_.data());
    }
    for (; left >= 64; next += 64, left -= 64) {
        compress(next);
    }
    if (left > 0) {
        std::memcpy(pending_.data(), next, left);
    }
    return *this;
}

std::string Sha256::hexDigest() const {
    // Padding works on a copy, so this one can go on being fed.
    Sha256 finishing = *this;
    const std::uint64_t bits = length_ * 8;
    const std::size_t held = length_ % 64;
    // Makes the 0x80 marker and zeros end 8 bytes before a block boundary: 20 held gives 36 bytes
    // of padding (56 in all), 60 held gives 60 (120 in all, spilling into a second block).
    const std::size_t padding = (held < 56 ? 56 : 120) - held;
    std::array<char, 64 + 8> tail{};
    tail[0] = static_cast<char>(0x80);
    for (std::size_t i = 0; i < 8; ++i) {
        tail[padding + i] = static_cast<char>(bits >> (56 - 8 * i));
    }
    // Feeding the tail through the copy's own update compresses the last one or two blocks.
    finishing.update(std::string_view(tail.data(), padding + 8));
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (const std::uint32_t word : finishing.state_) {
        for (int shift = 28; shift >= 0; shift -= 4) {
            hex.push_back(digits[(word >> shift) & 0x0f]);
        }
    }
    return hex;
}

std::string sha256Hex(std::string_view bytes) {
    return Sha256().update(bytes).hexDigest();
}

} // namespace fw
