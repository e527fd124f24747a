#include "eczarn/eczarn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytes(const std::string &text)
{
    return {text.begin(), text.end()};
}

} // namespace

TEST(Eczarn, EncodeThenDecodeGivesTheInputBack)
{
    for (const std::string &text : {std::string(), std::string("a"), std::string("user_id=1&中文=值\0x", 22)}) {
        const auto input = bytes(text);
        std::vector<uint8_t> out(eczarn_encode_len(int32_t(input.size())));
        int32_t outLen = int32_t(out.size());
        uint8_t token[256] = {};
        int32_t tokenLen = 256;
        ASSERT_EQ(eczarn_encode(0x7FFFFFFF, input.data(), int32_t(input.size()), out.data(), &outLen, token, &tokenLen), 0);
        EXPECT_EQ(tokenLen, 32);
        EXPECT_EQ(outLen, int32_t(input.size()) + 7);
        std::vector<uint8_t> plain(std::max(1, eczarn_decode_len(out.data(), outLen)));
        int32_t plainLen = eczarn_decode_len(out.data(), outLen);
        ASSERT_EQ(eczarn_decode(out.data(), outLen, plain.data(), &plainLen), 0);
        EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + plainLen), input);
    }
}

TEST(Eczarn, DifferentKeysEncodeDifferentlyAndTokensFollowTheOutput)
{
    const auto input = bytes("same body");
    auto encode = [&](int32_t key) {
        std::vector<uint8_t> out(eczarn_encode_len(int32_t(input.size())));
        int32_t outLen = int32_t(out.size());
        uint8_t token[256] = {};
        int32_t tokenLen = 256;
        eczarn_encode(key, input.data(), int32_t(input.size()), out.data(), &outLen, token, &tokenLen);
        return std::make_pair(out, std::string(reinterpret_cast<char *>(token), tokenLen));
    };
    const auto [a, tokenA] = encode(1);
    const auto [b, tokenB] = encode(2);
    EXPECT_NE(a, b);
    EXPECT_NE(tokenA, tokenB);
    EXPECT_EQ(encode(1).second, tokenA);
}

TEST(Eczarn, RefusesForeignInputAndSmallBuffers)
{
    const auto junk = bytes("not an encoding");
    uint8_t out[64];
    int32_t outLen = sizeof out;
    EXPECT_EQ(eczarn_decode_len(junk.data(), int32_t(junk.size())), 0);
    EXPECT_EQ(eczarn_decode(junk.data(), int32_t(junk.size()), out, &outLen), ECZARN_E_FORMAT);

    const auto input = bytes("0123456789");
    int32_t small = 5;
    uint8_t token[32];
    int32_t tokenLen = 32;
    EXPECT_EQ(eczarn_encode(1, input.data(), 10, out, &small, token, &tokenLen), ECZARN_E_BUFFER);
    EXPECT_EQ(eczarn_encode(1, nullptr, 10, out, &outLen, token, &tokenLen), ECZARN_E_ARGUMENT);
}
