/*
 * Checks how an Endpoint joins an address and a map of query pairs into a URL, how it encodes a
 * form body, and how it maps method names to and from text. The URL cases compare fully encoded
 * text, so a change in escaping is noticed even when the decoded address stays the same.
 * Everything is computed in memory and no request is sent.
 */
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/Endpoint.h"

#include <gtest/gtest.h>

using czk::Endpoint;

TEST(Endpoint, QueryPairsAreAppendedAndEncoded)
{
    struct Case {
        QString address;
        QMap<QString, QString> query;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"https://h.example/p?x=1", {{"y", "a b+c"}}, "https://h.example/p?x=1&y=a%20b%2Bc"},
        // the address's own "+" stays without pairs of ours and becomes %2B with them
        {"https://h.example/p?q=a+b", {}, "https://h.example/p?q=a+b"},
        {"https://h.example/p?q=a+b", {{"z", "1"}}, "https://h.example/p?q=a%2Bb&z=1"},
        {"https://h.example/p", {{"k", "&=#%中"}}, "https://h.example/p?k=%26%3D%23%25%E4%B8%AD"},
        {"https://h.example/p?flag", {{"a", "/:@?"}}, "https://h.example/p?flag&a=/:@?"},
        {"https://h.example/p?", {{"a", "1"}}, "https://h.example/p?a=1"},
    };
    for (const auto &c : cases) {
        Endpoint endpoint = Endpoint::get(c.address, c.query);
        // With QUrl::FullyEncoded the escapes stay in the text; the default form would print %20
        // as a space and hide a difference.
        EXPECT_EQ(endpoint.makeURL().toString(QUrl::FullyEncoded), c.expected) << c.address.toStdString();
    }
}

TEST(Endpoint, InvalidAddressFailsWithTheAddressInTheText)
{
    // get() stands outside the try, so it has to accept the raw space without throwing; the error
    // must come from makeURL().
    Endpoint endpoint = Endpoint::get(QStringLiteral("https://h.example/a b"));
    try {
        endpoint.makeURL();
        FAIL() << "no error";
    } catch (const czk::APIError &error) {
        EXPECT_EQ(error, czk::APIError::network(QStringLiteral("无效URL：https://h.example/a b")));
    }
}

TEST(Endpoint, FormIsSortedAndStrictlyEncoded)
{
    EXPECT_EQ(Endpoint::formEncoded({{"b", "2"}, {"a", "x y&z"}}), QByteArray("a=x%20y%26z&b=2"));
    EXPECT_EQ(Endpoint::formEncoded({{"名", "中"}}), QByteArray("%E5%90%8D=%E4%B8%AD"));
    // A form decoder would take a bare + for a space and a bare = for the separator, so both are
    // escaped, while ~ - . _ pass through.
    EXPECT_EQ(Endpoint::formEncoded({{"k", "+=~-._"}}), QByteArray("k=%2B%3D~-._"));
    EXPECT_EQ(Endpoint::formEncoded({}), QByteArray());
    // names ordered by code point: upper case before lower case, and a character beyond
    // the basic plane after U+FFFD (UTF-16 order would put it first)
    EXPECT_EQ(Endpoint::formEncoded({{"b", "1"}, {"B", "2"}, {QString::fromUcs4(U"\U0001F600"), "3"}, {QString(QChar(0xFFFD)), "4"}}),
              QByteArray("B=2&b=1&%EF%BF%BD=4&%F0%9F%98%80=3"));
}

TEST(Endpoint, MethodRawValues)
{
    EXPECT_EQ(Endpoint::methodFromRaw("GET"), Endpoint::Method::get);
    EXPECT_EQ(Endpoint::methodFromRaw("POST"), Endpoint::Method::post);
    // Case matters, and an unknown text gives no value rather than a default method.
    EXPECT_FALSE(Endpoint::methodFromRaw("post").has_value());
    EXPECT_EQ(Endpoint::toRaw(Endpoint::Method::post), QStringLiteral("POST"));
}
