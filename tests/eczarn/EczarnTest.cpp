/*
 * Round-trips bodies through the encode and decode functions and compares upload tokens with fixed
 * values. The encode call fills two caller buffers, one for the body and one for its 32-byte
 * token; each length argument carries the capacity in and the written size out. The encoded body
 * then goes to eczarn_decode_len, whose answer sizes the buffer for eczarn_decode. Bad input and
 * short buffers must come back as error codes.
 */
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
    // The explicit length 22 keeps the zero byte and the x behind the 20 bytes of text. Without it
    // the string would end at the zero, and a codec that stops at a zero byte would still pass.
    for (const std::string &text : {std::string(), std::string("a"), std::string("user_id=1&中文=值\0x", 22)}) {
        const auto input = bytes(text);
        std::vector<uint8_t> out(eczarn_encode_len(int32_t(input.size())));
        int32_t outLen = int32_t(out.size());
        uint8_t token[256] = {};
        int32_t tokenLen = 256;
        ASSERT_EQ(eczarn_encode(0x7FFFFFFF, input.data(), int32_t(input.size()), out.data(), &outLen, token, &tokenLen), 0);
        EXPECT_EQ(tokenLen, 32);
        // The encoding is 7 bytes longer than its input: 7 for the empty text, 29 for the 22-byte
        // one.
        EXPECT_EQ(outLen, int32_t(input.size()) + 7);
        // The empty text decodes to length 0, so one byte is allocated to give the call a real
        // buffer.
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
    // The same key and body must repeat the token, so the difference above comes from the key.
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
    // Ten input bytes encode to 17, so 5 is too small.
    int32_t small = 5;
    uint8_t token[32];
    int32_t tokenLen = 32;
    EXPECT_EQ(eczarn_encode(1, input.data(), 10, out, &small, token, &tokenLen), ECZARN_E_BUFFER);
    EXPECT_EQ(eczarn_encode(1, nullptr, 10, out, &outLen, token, &tokenLen), ECZARN_E_ARGUMENT);
}

namespace {

std::string token(int64_t a, int64_t b, int64_t c, const std::string &t1, const std::string &t2, const std::string &t3)
{
    // The call is told of 32 bytes only; the 33rd shows a write beyond them.
    uint8_t out[33] = {};
    int32_t outLen = 32;
    auto data = [](const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); };
    EXPECT_EQ(eczarn_get_token(a, b, c, data(t1), int32_t(t1.size()), data(t2), int32_t(t2.size()), data(t3),
                               int32_t(t3.size()), out, &outLen),
              0);
    EXPECT_EQ(outLen, 32);
    EXPECT_EQ(out[32], 0) << "nothing is written past the token";
    return std::string(reinterpret_cast<char *>(out), outLen);
}

} // namespace

// The expected tokens are the stand-in service's (tests/service/standin/eczarn.py) for the same input.
TEST(Eczarn, UploadTokenFollowsTheDocumentedRule)
{
    EXPECT_EQ(token(305419896, 1700000000, 1024, "ABCDEF", "keyVAL", "1.0.0"), "f38db8ce942dc1c4f3d585d885e9e759");
    // The third value needs 41 bits, so narrowing it to 32 on the way would change the token.
    EXPECT_EQ(token(-1, 0, int64_t(1) << 40, "", "中文", ""), "6e23a9fefee11411f25b61aa7e78a8f8");
    // The lengths keep the texts apart: moving a byte from one text to the next changes the token.
    EXPECT_NE(token(1, 2, 3, "ab", "c", ""), token(1, 2, 3, "a", "bc", ""));
}

TEST(Eczarn, UploadTokenRefusesBadArguments)
{
    uint8_t out[33] = {};
    int32_t small = 31;
    EXPECT_EQ(eczarn_get_token(1, 2, 3, nullptr, 0, nullptr, 0, nullptr, 0, out, &small), ECZARN_E_BUFFER);
    int32_t outLen = 32;
    EXPECT_EQ(eczarn_get_token(1, 2, 3, nullptr, 4, nullptr, 0, nullptr, 0, out, &outLen), ECZARN_E_ARGUMENT);
    // The pointer is valid here, which leaves the negative length as the reason for the refusal.
    const uint8_t text[] = "x";
    EXPECT_EQ(eczarn_get_token(1, 2, 3, text, -1, nullptr, 0, nullptr, 0, out, &outLen), ECZARN_E_ARGUMENT);
}
