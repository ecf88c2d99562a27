#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace fw {

// A SHA-256 digest fed piece by piece, for input that is never in memory at once (a profile folder's
// paths and files). The digest is written as 64 lower-case hexadecimal digits, every byte as two digits.
// Throws std::runtime_error only when the crypto library itself cannot compute the digest.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;

    Sha256& update(std::string_view bytes);

    // The digest of everything fed so far; feeding may go on afterwards.
    std::string hexDigest() const;

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// The digest of one piece of bytes.
std::string sha256Hex(std::string_view bytes);

} // namespace fw
