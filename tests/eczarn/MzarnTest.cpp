/*
 * Runs two encode and decode pairs, which share one signature, through a common helper and checks
 * that text comes back unchanged. The variants are not interchangeable: text from one is refused
 * by the other's decoder, as it is under another key. A fixed encoded text pins the format itself.
 */
#include "eczarn/mzarn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const uint8_t kKey[] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

struct Result {
    int32_t status;
    std::string bytes;
};

using Operation = int32_t (*)(const uint8_t *, uint32_t, uint8_t *, uint32_t *, const uint8_t *, uint8_t *);

// The length goes in as the capacity and comes back as the size written. Bytes are copied out only
// on success, so a failed result has an empty string and callers must check the status first.
Result run(Operation op, const std::string &input, const uint8_t *key = kKey, uint32_t capacity = 4096)
{
    std::vector<uint8_t> out(capacity);
    uint32_t length = capacity;
    const int32_t status = op(reinterpret_cast<const uint8_t *>(input.data()), uint32_t(input.size()), out.data(),
                              &length, key, nullptr);
    return {status, status == MZARN_OK ? std::string(out.begin(), out.begin() + length) : std::string()};
}

} // namespace

TEST(Mzarn, EachVariantDecodesWhatItEncodedAsText)
{
    mzarn_edinit();
    for (const std::string &text : {std::string(), std::string("{\"pickcode\":\"a,b\",\"dl\":0}"), std::string("中文\0x", 8)}) {
        for (const auto &[encode, decode] : {std::pair<Operation, Operation>{mzarn_encode, mzarn_decode},
                                             std::pair<Operation, Operation>{mzarn_encodex, mzarn_decodex}}) {
            const Result encoded = run(encode, text);
            ASSERT_EQ(encoded.status, MZARN_OK);
            // Base64 text: fits a form field, and within twice the input plus 258 bytes.
            EXPECT_EQ(encoded.bytes.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                      std::string::npos);
            EXPECT_LE(encoded.bytes.size(), 2 * text.size() + 258);
            const Result decoded = run(decode, encoded.bytes, kKey, uint32_t(encoded.bytes.size() + 64));
            ASSERT_EQ(decoded.status, MZARN_OK);
            EXPECT_EQ(decoded.bytes, text);
        }
    }
}

TEST(Mzarn, ForeignKeysVariantsAndTextFailToDecode)
{
    const Result plain = run(mzarn_encode, "body");
    // Only the last character differs from kKey, and decoding must report an error instead of
    // returning wrong text.
    const uint8_t otherKey[] = "6F9619FF-8B86-D011-B42D-00C04FC964F0";
    EXPECT_EQ(run(mzarn_decode, plain.bytes, otherKey).status, MZARN_E_FORMAT);
    EXPECT_EQ(run(mzarn_decodex, plain.bytes).status, MZARN_E_FORMAT);
    // The second text has only Base64 characters, so a valid alphabet alone is not enough. Empty
    // text is refused too, although an empty body encodes and decodes.
    for (const std::string &junk : {std::string("not base64!"), std::string("TUFB"), std::string("")})
        EXPECT_EQ(run(mzarn_decode, junk).status, MZARN_E_FORMAT) << junk;

    const uint8_t empty[] = "";
    EXPECT_EQ(run(mzarn_encode, "x", empty).status, MZARN_E_ARGUMENT);
    const std::string longKey(MZARN_MAX_KEY + 1, 'k');
    EXPECT_EQ(run(mzarn_encode, "x", reinterpret_cast<const uint8_t *>(longKey.c_str())).status, MZARN_E_ARGUMENT);

    std::vector<uint8_t> out(8);
    uint32_t length = 8;
    EXPECT_EQ(mzarn_encode(reinterpret_cast<const uint8_t *>("body"), 4, out.data(), &length, kKey, nullptr), MZARN_E_BUFFER);
    // A refusal for lack of room still reports the size needed, so a caller can allocate that much
    // and retry.
    EXPECT_EQ(length, plain.bytes.size());
}

// A round trip would still pass if both directions changed together; comparing with fixed text
// catches that.
TEST(Mzarn, MatchesTheStandInServiceMirror)
{
    // tests/service/standin/mzarn.py: encode(b'{"pickcode":"abc"}', key, 1)
    EXPECT_EQ(run(mzarn_encodex, R"({"pickcode":"abc"})").bytes,
              "TQEkbBxjbGtjHBx3YhhibHceamtrdxhuaB53amoZam4cGWNsbhwc4NXySiKPg0v2mJR3StNsEtOw2zdQ3A==");
}
