#include "CoreZarnKit/api/APIEnvelope.h"

#include <gtest/gtest.h>

using czk::APIEnvelope;
using czk::APIError;
using czk::EmptyData;

namespace {
struct Payload {
    qint64 n = 0;
};
void from_json(const nlohmann::json &j, Payload &p)
{
    p.n = j.at("n").get<qint64>();
}
} // namespace

TEST(APIEnvelope, LenientMembers)
{
    struct Case {
        const char *body;
        bool state;
        qint64 code;
        QString message;
    };
    const std::vector<Case> cases = {
        {R"({"state": true})", true, 0, ""},
        {R"({"state": 1})", true, 0, ""},
        {R"({"state": 0})", false, 0, ""},
        {R"({"state": "true"})", false, 0, ""},
        {R"({})", false, 0, ""},
        {R"({"state": false, "code": 0, "errno": "990009"})", false, 990009, ""},
        {R"({"state": false, "errno": 990009, "code": 5})", false, 5, ""},
        {R"({"state": false, "code": "abc", "err_code": 7.9})", false, 7, ""},
        {R"({"message": "", "error": "x", "msg": "y"})", false, 0, "x"},
        {R"({"message": 3, "msg": "y"})", false, 0, "y"},
    };
    for (const auto &c : cases) {
        const auto envelope = APIEnvelope<EmptyData>::decode(QByteArray(c.body));
        EXPECT_EQ(envelope.state, c.state) << c.body;
        EXPECT_EQ(envelope.code, c.code) << c.body;
        EXPECT_EQ(envelope.message, c.message) << c.body;
    }
}

TEST(APIEnvelope, NonObjectBodiesFailToDecode)
{
    for (const char *body : {"", "<html></html>", "[1,2]", "\"text\"", "{\"state\": tru", "{\"state\": true, \"n\": 1e400}"})
        EXPECT_THROW(APIEnvelope<EmptyData>::decode(QByteArray(body)), czk::EnvelopeDecodingError) << body;
}

TEST(APIEnvelope, PayloadAndUnwrap)
{
    auto ok = APIEnvelope<Payload>::decode(R"({"state": true, "data": {"n": 4}})");
    EXPECT_EQ(ok.unwrap().n, 4);

    auto wrongShape = APIEnvelope<Payload>::decode(R"({"state": true, "data": [1]})");
    EXPECT_FALSE(wrongShape.data.has_value());
    EXPECT_THROW(
        {
            try {
                wrongShape.unwrap();
            } catch (const APIError &e) {
                EXPECT_EQ(e, APIError::decoding(QStringLiteral("响应缺少 data 字段")));
                throw;
            }
        },
        APIError);

    auto expired = APIEnvelope<Payload>::decode(R"({"state": false, "errno": "990009"})");
    try {
        expired.ensureSuccess();
        FAIL();
    } catch (const APIError &e) {
        EXPECT_EQ(e.kind(), APIError::Case::notLoggedIn);
    }
    auto refused = APIEnvelope<Payload>::decode(R"({"state": false, "code": 12, "msg": "no"})");
    try {
        refused.unwrap();
        FAIL();
    } catch (const APIError &e) {
        EXPECT_EQ(e, APIError::server(12, QStringLiteral("no")));
    }
    // state true with code 990009 is a success for both operations
    EXPECT_NO_THROW(APIEnvelope<EmptyData>::decode(R"({"state": true, "code": 990009})").ensureSuccess());
}

TEST(APIEnvelope, APayloadThatCarriesSomethingButDoesNotDecodeIsNamed)
{
    // What decodes, what is absent and the service's ways of writing "nothing" leave no error;
    // a payload of the wrong shape keeps data absent and says why, so the typed request can
    // fail rather than hand back an empty result.
    struct Case {
        const char *body;
        bool present;
        bool unreadable;
    };
    const Case cases[] = {
        {R"({"state": true, "data": {"n": 4}})", true, false},
        {R"({"state": true})", false, false},
        {R"({"state": true, "data": null})", false, false},
        {R"({"state": true, "data": []})", false, false},
        {R"({"state": true, "data": ""})", false, false},
        {R"({"state": true, "data": false})", false, false},
        {R"({"state": true, "data": [1]})", false, true},
        {R"({"state": true, "data": "x"})", false, true},
        {R"({"state": true, "data": {"n": "four"}})", false, true},
    };
    for (const Case &c : cases) {
        const auto envelope = APIEnvelope<Payload>::decode(c.body);
        EXPECT_EQ(envelope.data.has_value(), c.present) << c.body;
        EXPECT_EQ(envelope.dataError.has_value(), c.unreadable) << c.body;
    }
}

TEST(APIEnvelope, AFalseStateOfAnAnswerWithoutEnvelopeIsARefusal)
{
    EXPECT_NO_THROW(czk::ensureNotRefused(nlohmann::json::parse(R"({"size": "1 MB"})")));
    EXPECT_NO_THROW(czk::ensureNotRefused(nlohmann::json::parse(R"({"state": true, "size": "1 MB"})")));
    EXPECT_NO_THROW(czk::ensureNotRefused(nlohmann::json::parse(R"([1])")));
    try {
        czk::ensureNotRefused(nlohmann::json::parse(R"({"state": false, "errno": 20130827, "error": "文件不存在"})"));
        FAIL();
    } catch (const APIError &e) {
        EXPECT_EQ(e, APIError::server(20130827, QStringLiteral("文件不存在")));
    }
    try {
        czk::ensureNotRefused(nlohmann::json::parse(R"({"state": 0, "errno": 990009})"));
        FAIL();
    } catch (const APIError &e) {
        EXPECT_EQ(e.kind(), APIError::Case::notLoggedIn);
    }
}

TEST(APIEnvelope, EmptyDataIsPresentForAnyNonNullValue)
{
    EXPECT_TRUE(APIEnvelope<EmptyData>::decode(R"({"state": true, "data": []})").data.has_value());
    EXPECT_TRUE(APIEnvelope<EmptyData>::decode(R"({"state": true, "data": ""})").data.has_value());
    EXPECT_FALSE(APIEnvelope<EmptyData>::decode(R"({"state": true, "data": null})").data.has_value());
    EXPECT_FALSE(APIEnvelope<EmptyData>::decode(R"({"state": true})").data.has_value());
    EXPECT_EQ(APIEnvelope<czk::FlexibleInt>::decode(R"({"state": true, "data": "12"})").unwrap().value, 12);
    EXPECT_EQ(APIEnvelope<QStringList>::decode(R"({"state": true, "data": ["a", "b"]})").unwrap(),
              QStringList({"a", "b"}));
}
