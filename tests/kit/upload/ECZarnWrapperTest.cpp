#include "tests/kit/api/APIErrorPrinter.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/upload/ECZarnUnavailable.h"
#include "CoreZarnKit/upload/RealECZarn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using czk::APIError;
using czk::ECZarnLibrary;
using czk::RealECZarn;

namespace {

// The linked library with each call recorded; single operations are replaced per test.
struct RecordingLibrary {
    std::atomic<int> inits{0};
    std::vector<int32_t> encodeLengthArgs;
    int32_t offeredCapacity = -1;
    int32_t offeredTokenLength = -1;
    int32_t offeredDecodeLength = -1;
    qsizetype decodeBufferSize = -1;
    int calls = 0;

    ECZarnLibrary library()
    {
        ECZarnLibrary lib = ECZarnLibrary::linked();
        lib.init = [this] {
            ++inits;
            return 0;
        };
        auto realEncodeLength = lib.encodeLength;
        lib.encodeLength = [this, realEncodeLength](int32_t n) {
            ++calls;
            encodeLengthArgs.push_back(n);
            return realEncodeLength(n);
        };
        auto realEncode = lib.encode;
        lib.encode = [this, realEncode](int32_t key, const uint8_t *in, int32_t n, uint8_t *out, int32_t *outLen,
                                        uint8_t *token, int32_t *tokenLen) {
            ++calls;
            offeredCapacity = *outLen;
            offeredTokenLength = *tokenLen;
            return realEncode(key, in, n, out, outLen, token, tokenLen);
        };
        return lib;
    }
};

APIError failure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const APIError &error) {
        return error;
    }
    ADD_FAILURE() << "the call did not fail";
    return APIError::decoding(QStringLiteral("<no failure>"));
}

} // namespace

TEST(RealECZarn, RoundTripThroughTheLinkedLibrary)
{
    RealECZarn cipher;
    const QByteArray body = QByteArrayLiteral("pickcode=&appversion=1.0.0&filename=%E4%B8%AD");
    const auto encoded = cipher.encode(0x1234567800000001LL, body);
    EXPECT_EQ(encoded.body.size(), body.size() + 7);
    EXPECT_EQ(encoded.body.mid(3, 4), QByteArray("\x01\x00\x00\x00", 4)) << "the key is the id's low 32 bits";
    EXPECT_EQ(encoded.kecToken.size(), 32);
    EXPECT_EQ(cipher.decode(encoded.body), body);
    // The stand-in service's token for the same input (tests/service/standin/eczarn.py).
    EXPECT_EQ(cipher.uploadToken(305419896, 1700000000, 1024, QStringLiteral("ABCDEF"), QStringLiteral("keyVAL"),
                                 QStringLiteral("1.0.0")),
              QStringLiteral("f38db8ce942dc1c4f3d585d885e9e759"));
    // This build of the library has no signature: the program's default answers none.
    EXPECT_EQ(cipher.signature(QStringLiteral("anything")), std::nullopt);
    EXPECT_EQ(cipher.signature(QString()), std::nullopt);
}

TEST(RealECZarn, BuffersOfferedToTheLibrary)
{
    RecordingLibrary recording;
    RealECZarn cipher(recording.library());
    // An empty body asks for length 0 and still offers at least 256 bytes.
    cipher.encode(1, QByteArray());
    EXPECT_EQ(recording.encodeLengthArgs, std::vector<int32_t>{0});
    EXPECT_EQ(recording.offeredCapacity, 7 + 256);
    EXPECT_EQ(recording.offeredTokenLength, 256);

    // A library that needs less than the body gets the body's length plus 256.
    ECZarnLibrary lib = recording.library();
    lib.encodeLength = [](int32_t) { return 3; };
    RealECZarn shortLength(lib);
    shortLength.encode(1, QByteArray(100, 'a'));
    EXPECT_EQ(recording.offeredCapacity, 356);

    // decode_len 0: a 1-byte buffer, output length 0 on entry, an empty result.
    lib = recording.library();
    lib.decodeLength = [](const uint8_t *, int32_t) { return 0; };
    lib.decode = [&](const uint8_t *, int32_t, uint8_t *out, int32_t *outLen) {
        recording.offeredDecodeLength = *outLen;
        EXPECT_EQ(out[0], 0);
        return 0;
    };
    RealECZarn zeroDecode(lib);
    EXPECT_EQ(zeroDecode.decode(QByteArrayLiteral("whatever")), QByteArray());
    EXPECT_EQ(recording.offeredDecodeLength, 0);

    // The upload token: 33 zero bytes with 32 offered; a longer report is cut to the buffer.
    lib = recording.library();
    lib.getToken = [](int64_t, int64_t, int64_t, const uint8_t *, int32_t, const uint8_t *, int32_t, const uint8_t *,
                      int32_t, uint8_t *out, int32_t *outLen) {
        EXPECT_EQ(*outLen, 32);
        for (int i = 0; i < 33; ++i)
            EXPECT_EQ(out[i], 0);
        std::memset(out, 'T', 33);
        *outLen = 500;
        return 0;
    };
    EXPECT_EQ(RealECZarn(lib).uploadToken(1, 2, 3, {}, {}, {}), QString(33, QLatin1Char('T')));
}

TEST(RealECZarn, FailuresOfTheLibraryAndOfItsContract)
{
    RecordingLibrary recording;
    struct Case {
        const char *name;
        std::function<void(ECZarnLibrary &)> patch;
        std::function<void(RealECZarn &)> call;
        qint64 code;
        QString text;
    };
    const std::vector<Case> cases = {
        {"encode status", [](ECZarnLibrary &l) { l.encode = [](auto...) { return -3; }; },
         [](RealECZarn &c) { c.encode(1, "x"); }, -3, QStringLiteral("eczarn_encode 失败(-3)")},
        {"decode status", [](ECZarnLibrary &l) { l.decode = [](auto...) { return 7; }; },
         [](RealECZarn &c) { c.decode("x"); }, 7, QStringLiteral("eczarn_decode 失败(7)")},
        {"token status", [](ECZarnLibrary &l) { l.getToken = [](auto...) { return -2; }; },
         [](RealECZarn &c) { c.uploadToken(1, 2, 3, {}, {}, {}); }, -2, QStringLiteral("eczarn_get_token 失败(-2)")},
        {"negative encode length", [](ECZarnLibrary &l) { l.encodeLength = [](int32_t) { return -5; }; },
         [](RealECZarn &c) { c.encode(1, "x"); }, -2, QStringLiteral("eczarn_encode 失败(-2)")},
        {"negative encoded size",
         [](ECZarnLibrary &l) {
             l.encode = [](int32_t, const uint8_t *, int32_t, uint8_t *, int32_t *outLen, uint8_t *, int32_t *) {
                 *outLen = -1;
                 return 0;
             };
         },
         [](RealECZarn &c) { c.encode(1, "x"); }, -2, QStringLiteral("eczarn_encode 失败(-2)")},
        {"negative token size",
         [](ECZarnLibrary &l) {
             l.encode = [](int32_t, const uint8_t *, int32_t, uint8_t *, int32_t *, uint8_t *, int32_t *tokenLen) {
                 *tokenLen = -40;
                 return 0;
             };
         },
         [](RealECZarn &c) { c.encode(1, "x"); }, -2, QStringLiteral("eczarn_encode 失败(-2)")},
        {"negative decode length", [](ECZarnLibrary &l) { l.decodeLength = [](auto...) { return -1; }; },
         [](RealECZarn &c) { c.decode("x"); }, -2, QStringLiteral("eczarn_decode 失败(-2)")},
        {"negative upload token size",
         [](ECZarnLibrary &l) {
             l.getToken = [](int64_t, int64_t, int64_t, const uint8_t *, int32_t, const uint8_t *, int32_t,
                             const uint8_t *, int32_t, uint8_t *, int32_t *outLen) {
                 *outLen = -1;
                 return 0;
             };
         },
         [](RealECZarn &c) { c.uploadToken(1, 2, 3, {}, {}, {}); }, -2, QStringLiteral("eczarn_get_token 失败(-2)")},
    };
    for (const auto &c : cases) {
        ECZarnLibrary lib = recording.library();
        c.patch(lib);
        RealECZarn cipher(lib);
        const APIError error = failure([&] { c.call(cipher); });
        EXPECT_EQ(error.kind(), APIError::Case::server) << c.name;
        EXPECT_EQ(error.serverCode(), c.code) << c.name;
        EXPECT_EQ(error.text(), c.text) << c.name;
    }

    // Input beyond the 32-bit contract is refused before the library sees it; the bytes are
    // never read (the array only claims that size).
    const char small[4] = {};
    const QByteArray huge = QByteArray::fromRawData(small, qsizetype(std::numeric_limits<int32_t>::max()) + 1);
    RecordingLibrary untouched;
    RealECZarn cipher(untouched.library());
    EXPECT_EQ(failure([&] { cipher.encode(1, huge); }).text(), QStringLiteral("eczarn_encode 失败(-1)"));
    EXPECT_EQ(failure([&] { cipher.decode(huge); }).text(), QStringLiteral("eczarn_decode 失败(-1)"));
    EXPECT_EQ(untouched.calls, 0);
}

TEST(RealECZarn, SignatureIsReadWithinItsBuffer)
{
    ECZarnLibrary lib = ECZarnLibrary::linked();
    QByteArray seen;
    lib.getSign = [&](const char *input, char *out) {
        seen = input;
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ(out[i], 0);
        std::memset(out, 'S', 128); // no terminating NUL
        return 0;
    };
    EXPECT_EQ(RealECZarn(lib).signature(QStringLiteral("键abc")), QString(128, QLatin1Char('S')));
    EXPECT_EQ(seen, QStringLiteral("键abc").toUtf8());

    lib.getSign = [](const char *, char *out) {
        std::memcpy(out, "sig\0tail", 8);
        return 0;
    };
    EXPECT_EQ(RealECZarn(lib).signature(QStringLiteral("x")), QStringLiteral("sig"));
    lib.getSign = [](const char *, char *out) {
        std::memcpy(out, "partial", 7);
        return 1;
    };
    EXPECT_EQ(RealECZarn(lib).signature(QStringLiteral("x")), std::nullopt);
}

TEST(RealECZarn, InitialisesTheLibraryOncePerInstance)
{
    RecordingLibrary recording;
    ECZarnLibrary lib = recording.library();
    lib.init = [&] {
        ++recording.inits;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 0;
    };
    RealECZarn cipher(lib);
    std::atomic<int> done{0};
    std::thread a([&] {
        cipher.uploadToken(1, 2, 3, {}, {}, {});
        ++done;
    });
    std::thread b([&] {
        cipher.signature(QStringLiteral("x"));
        ++done;
    });
    a.join();
    b.join();
    EXPECT_EQ(done, 2);
    cipher.encode(1, "x");
    EXPECT_EQ(recording.inits, 1);
    RealECZarn other(lib);
    other.decode(cipher.encode(1, "x").body);
    EXPECT_EQ(recording.inits, 2) << "each instance initialises the library itself";
}

TEST(ECZarnUnavailable, FailsEveryCall)
{
    czk::ECZarnUnavailable unavailable;
    for (const auto &call : std::vector<std::function<void()>>{
             [&] { unavailable.encode(1, QByteArray()); }, [&] { unavailable.decode(QByteArray()); },
             [&] { unavailable.uploadToken(0, 0, 0, {}, {}, {}); }}) {
        const APIError error = failure(call);
        EXPECT_EQ(error.kind(), APIError::Case::server);
        EXPECT_EQ(error.serverCode(), czk::ECZarnUnavailable::kCode);
        EXPECT_LT(error.serverCode(), 0);
        EXPECT_EQ(error.text(), QStringLiteral("上传功能需要内部 eczarn 签名库，请联系开发接入"));
    }
}
