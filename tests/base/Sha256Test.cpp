#include "base/Sha256.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Sha256, MatchesTheStandardDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20));
        EXPECT_EQ(sha256Hex(c.input), c.digest);
    }
}

TEST(Sha256, PiecesGiveTheDigestOfTheWhole) {
    // The shape of a folder's content hash: a path, one zero byte, the file's bytes, the next path, ...
    const std::string path = "profile.json";
    const std::string content = "{\"bindings\":[]}";
    const std::string zero(1, '\0');
    Sha256 hasher;
    hasher.update(path).update(zero).update(content);
    EXPECT_EQ(hasher.hexDigest(), sha256Hex(path + zero + content));
    EXPECT_NE(hasher.hexDigest(), sha256Hex(path + content));

    hasher.update("scripts/run.sh");
    EXPECT_EQ(hasher.hexDigest(), sha256Hex(path + zero + content + "scripts/run.sh"));
}

} // namespace
} // namespace fw
