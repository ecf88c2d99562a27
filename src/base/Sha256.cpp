#include "base/Sha256.h"

#include <array>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <stdexcept>

namespace fw {
namespace {

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using ContextPointer = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

void check(int result, const char* step) {
    if (result != 1) {
        throw std::runtime_error(std::string("SHA-256 ") + step +
                                 " failed: " + ERR_error_string(ERR_get_error(), nullptr));
    }
}

ContextPointer newContext() {
    ContextPointer context(EVP_MD_CTX_new());
    if (!context) {
        throw std::bad_alloc();
    }
    return context;
}

} // namespace

struct Sha256::Context {
    ContextPointer digest = newContext();
};

Sha256::Sha256()
    : context_(std::make_unique<Context>()) {
    check(EVP_DigestInit_ex(context_->digest.get(), EVP_sha256(), nullptr), "start");
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

Sha256& Sha256::update(std::string_view bytes) {
    check(EVP_DigestUpdate(context_->digest.get(), bytes.data(), bytes.size()), "update");
    return *this;
}

std::string Sha256::hexDigest() const {
    // Finishing consumes a context, so a copy finishes and this one can go on.
    const ContextPointer finishing = newContext();
    check(EVP_MD_CTX_copy_ex(finishing.get(), context_->digest.get()), "copy");
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    check(EVP_DigestFinal_ex(finishing.get(), digest.data(), &size), "finish");
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 0x0f]);
    }
    return hex;
}

std::string sha256Hex(std::string_view bytes) {
    return Sha256().update(bytes).hexDigest();
}

} // namespace fw
