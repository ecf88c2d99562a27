/*
 * Checks sha256Hex against known digests, including inputs on either side of the padding
 * boundaries. It also checks that feeding a Sha256 hasher in pieces gives the same digest as
 * hashing the joined input at once. This holds both for a small path, zero byte and content layout
 * and for a million bytes cut at many offsets within a block.
 */
#include "base/Sha256.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Sha256, MatchesTheStandardDigests) {
    struct Case {
        std::string input;
        const char* digest;
    };
    // SHA-256 padding adds one marker byte and an eight-byte length. So 55 bytes plus 9 fill
    // exactly one 64-byte block, while 56 spill into a second; likewise 119 bytes fit in two
    // blocks and 120 need three.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Either side of where the length no longer fits the last block, and of a whole block.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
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
    // Dropping the zero byte changes the digest, which is what keeps a path and the content after
    // it from running together.
    EXPECT_NE(hasher.hexDigest(), sha256Hex(path + content));

    // Reading hexDigest does not end the hash: later updates continue from the same state as if
    // the digest had never been read.
    hasher.update("scripts/run.sh");
    EXPECT_EQ(hasher.hexDigest(), sha256Hex(path + zero + content + "scripts/run.sh"));
}

TEST(Sha256, PiecesAcrossBlockEdgesGiveTheDigestOfTheWhole) {
    // A million bytes fed in pieces that start and end anywhere within a block, some empty.
    std::string whole;
    for (int i = 0; whole.size() < 1'000'000; ++i) {
        // The bytes vary along the string, so a piece that was dropped, doubled or fed out of
        // order would change the hashed input.
        whole.push_back(static_cast<char>(i * 7 + i / 251));
    }
    const std::size_t sizes[] = {0, 1, 63, 64, 65, 127, 3, 200, 55, 9};
    Sha256 hasher;
    // The piece sizes cycle. The first three, 0, 1 and 63, end exactly at byte 64, and the 64 and
    // 65 after them land on and then cross the next block edges, so the hasher's buffering is
    // exercised at many offsets.
    for (std::size_t at = 0, i = 0; at < whole.size(); ++i) {
        const std::size_t size = std::min(sizes[i % std::size(sizes)], whole.size() - at);
        hasher.update(std::string_view(whole).substr(at, size));
        at += size;
    }
    EXPECT_EQ(hasher.hexDigest(), sha256Hex(whole));
    EXPECT_EQ(sha256Hex(whole), "d7add55e9e60011ea1c74158d390e936b32c266cd7bcaaf1a32c0251ee95e8e3");
}

} // namespace
} // namespace fw
