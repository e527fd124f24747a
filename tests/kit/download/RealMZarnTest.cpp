// The codec wrapper over a recording stand-in of the library's entry points, and over the
// library itself.
#include "tests/kit/api/APIErrorPrinter.h"

#include "CoreZarnKit/download/MZarnUnavailable.h"
#include "CoreZarnKit/download/RealMZarn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using czk::APIError;
using czk::RealMZarn;

namespace {

// What the fake library saw and what it answers; one at a time (the entry points are plain
// functions).
struct FakeLibrary {
    int inits = 0;
    std::vector<std::string> calls;
    uint32_t lastCapacity = 0;
    uint32_t lastLength = 0;
    bool inputPointerValid = false;
    std::string lastKey; // bytes including the terminating zero
    bool sideWasZeroed = false;
    bool sideWasNull = false;
    int32_t result = 0;
    // Output length reported back; -1 leaves the capacity.
    int64_t reportLength = 3;
};
FakeLibrary *g_fake = nullptr;

int32_t fakeInit()
{
    ++g_fake->inits;
    return 0;
}

int32_t record(const char *name, const uint8_t *input, uint32_t length, uint8_t *output, uint32_t *outputLength,
               const uint8_t *key, uint8_t *extra)
{
    g_fake->calls.push_back(name);
    g_fake->inputPointerValid = input != nullptr;
    g_fake->lastLength = length;
    g_fake->lastCapacity = *outputLength;
    g_fake->lastKey.assign(reinterpret_cast<const char *>(key), std::strlen(reinterpret_cast<const char *>(key)) + 1);
    g_fake->sideWasNull = extra == nullptr;
    g_fake->sideWasZeroed = extra && std::all_of(extra, extra + 16, [](uint8_t b) { return b == 0; });
    std::memset(output, 'o', *outputLength);
    if (g_fake->reportLength >= 0)
        *outputLength = uint32_t(g_fake->reportLength);
    else
        *outputLength += 100;
    return g_fake->result;
}

#define FAKE_OP(name)                                                                                       \
    int32_t name(const uint8_t *i, uint32_t n, uint8_t *o, uint32_t *ol, const uint8_t *k, uint8_t *e) \
    {                                                                                                       \
        return record(#name, i, n, o, ol, k, e);                                                            \
    }
FAKE_OP(encode)
FAKE_OP(encodex)
FAKE_OP(decode)
FAKE_OP(decodex)

class RealMZarnTest : public ::testing::Test {
protected:
    void SetUp() override { g_fake = &fake; }
    void TearDown() override { g_fake = nullptr; }
    static RealMZarn::Library library(bool withX = true)
    {
        return {&fakeInit, &encode, withX ? &encodex : nullptr, &decode, withX ? &decodex : nullptr};
    }
    FakeLibrary fake;
};

} // namespace

TEST_F(RealMZarnTest, InitialisesOncePerInstanceAndPicksTheVariant)
{
    RealMZarn codec(true, library());
    codec.encode("data", "key");
    codec.encode("data", "key");
    codec.decode("data", "key");
    EXPECT_EQ(fake.inits, 1);
    RealMZarn plain(false, library());
    plain.decode("data", "key");
    EXPECT_EQ(fake.inits, 2);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"encodex", "encodex", "decodex", "decode"}));
}

TEST_F(RealMZarnTest, SizesBuffersAndLaysOutArguments)
{
    RealMZarn codec(true, library());
    codec.encode(QByteArray(), "abc");
    EXPECT_TRUE(fake.inputPointerValid);
    EXPECT_EQ(fake.lastLength, 0u);
    EXPECT_EQ(fake.lastCapacity, 258u);
    EXPECT_EQ(fake.lastKey, std::string("abc\0", 4));
    EXPECT_TRUE(fake.sideWasNull);

    codec.decode(QByteArray(), "abc");
    EXPECT_EQ(fake.lastCapacity, 64u);
    EXPECT_TRUE(fake.sideWasZeroed);

    codec.encode(QByteArray(10, 'x'), "k");
    EXPECT_EQ(fake.lastCapacity, 2u * (10 + 129));
}

TEST_F(RealMZarnTest, ResultsAndOutputLengths)
{
    RealMZarn codec(true, library());
    fake.result = 7;
    fake.reportLength = 3;
    EXPECT_EQ(codec.encode("data", "k"), QByteArray("ooo"));
    fake.result = 0;
    fake.reportLength = 0;
    EXPECT_EQ(codec.decode("data", "k"), QByteArray());
    fake.reportLength = -1; // more than the capacity
    EXPECT_EQ(codec.decode("data", "k").size(), 4 + 64);

    fake.result = -1;
    for (bool useX : {true, false}) {
        RealMZarn failing(useX, library());
        try {
            failing.encode("data", "k");
            ADD_FAILURE();
        } catch (const APIError &e) {
            EXPECT_EQ(e, APIError::server(-1, QStringLiteral("mzarn_encode 失败(-1)")));
        }
        try {
            failing.decode("data", "k");
            ADD_FAILURE();
        } catch (const APIError &e) {
            EXPECT_EQ(e, APIError::server(-1, QStringLiteral("mzarn_decode 失败(-1)")));
        }
    }
}

TEST_F(RealMZarnTest, MissingXVariantsAndTheUnavailableCodecFail)
{
    RealMZarn codec(true, library(false));
    EXPECT_THROW(codec.encode("data", "k"), APIError);
    EXPECT_TRUE(fake.calls.empty());

    czk::MZarnUnavailable unavailable;
    const APIError expected = czk::MZarnUnavailable::unavailableError();
    EXPECT_EQ(expected.text(), QStringLiteral("下载大文件需要内部 mzarn 加密库，请联系开发接入"));
    EXPECT_LT(expected.serverCode(), 0);
    for (const QByteArray &data : {QByteArray(), QByteArray("x")}) {
        try {
            unavailable.decode(data, "k");
            ADD_FAILURE();
        } catch (const APIError &e) {
            EXPECT_EQ(e, expected);
        }
        try {
            unavailable.encode(data, "k");
            ADD_FAILURE();
        } catch (const APIError &e) {
            EXPECT_EQ(e, expected);
        }
    }
}

TEST(RealMZarn, RoundTripsThroughTheLinkedLibrary)
{
    RealMZarn codec(true);
    const QByteArray key = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const QByteArray body = R"({"pickcode":"abc"})";
    const QByteArray encoded = codec.encode(body, key);
    EXPECT_NE(encoded, body);
    EXPECT_EQ(codec.decode(encoded, key), body);
    EXPECT_THROW(codec.decode(encoded, "another key"), APIError);
}
