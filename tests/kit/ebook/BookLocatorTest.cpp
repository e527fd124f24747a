// Locator JSON: written byte for byte, read back strictly, validation limits.
#include "CoreZarnKit/ebook/BookLocator.h"
#include "EbookFixtures.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

using namespace czk;

namespace {

// Gives the LocatorError the action throws, or nullopt when it throws none, so one comparison
// covers both refusals and the values that must pass.
std::optional<LocatorError> failure(const std::function<void()> &action) { return ebooktest::thrownError<LocatorError>(action); }

// The parsed locator is dropped, since only the error matters here. The text is decoded from UTF-8
// first, so this goes through the QString form of parse.
std::optional<LocatorError> readFailure(const char *json)
{
    return failure([&] { BookLocator::parse(QString::fromUtf8(json)); });
}

} // namespace

// Keys come out in alphabetical order at both levels, so a range writes end before start and
// stream, and the version stands last. Stored text can therefore be compared as bytes. A change of
// key order, spacing or escaping breaks these cases even if the JSON means the same.
TEST(BookLocator, WritesTheCompactFormByteForByte)
{
    // The expected text is UTF-8 in a plain char pointer and is decoded with fromUtf8 before each
    // comparison.
    struct Case {
        BookLocator locator;
        const char *json;
    };
    // The format decides which fields are written: a txt page of 42 becomes "block":42, while a
    // cbz point at 57 keeps its page alone. Quotes, backslashes, tabs and control characters are
    // escaped, but é and the slash are not. The last literal is split before its c because a hex
    // escape takes all the hex digits after it, so \xBFc would be read as one value.
    const std::vector<Case> cases = {
        {BookLocator::point(LocatorFormat::epub, LocatorScope::spine(QStringLiteral("c01")), 1200),
         R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":1200},"version":1})"},
        {BookLocator::point(LocatorFormat::epub, LocatorScope::spine(QStringLiteral("c01")), 0),
         R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":0},"version":1})"},
        {BookLocator::range(LocatorFormat::azw3, LocatorScope::stream(QStringLiteral("kf8")), 1200, 1350),
         R"({"format":"azw3","kind":"range","value":{"end":1350,"start":1200,"stream":"kf8"},"version":1})"},
        {BookLocator::page(LocatorFormat::pdf, LocatorScope::page(12), std::nullopt),
         R"({"format":"pdf","kind":"page","value":{"page":12},"version":1})"},
        {BookLocator::page(LocatorFormat::cbz, LocatorScope::imagePage(3), std::nullopt),
         R"({"format":"cbz","kind":"page","value":{"page":3},"version":1})"},
        {BookLocator::point(LocatorFormat::cbz, LocatorScope::imagePage(3), 57),
         R"({"format":"cbz","kind":"point","value":{"page":3},"version":1})"},
        {BookLocator::page(LocatorFormat::txt, LocatorScope::whole(), 42),
         R"({"format":"txt","kind":"page","value":{"block":42},"version":1})"},
        {BookLocator::point(LocatorFormat::epub, LocatorScope::spine(QStringLiteral("a\"b\\c\td\u0001\u00e9/")), 1),
         R"({"format":"epub","kind":"point","value":{"idref":"a\"b\\c\td\u0001é/","offset":1},"version":1})"},
        // A zero-width no-break space and a character beyond the basic plane stay as they are.
        {BookLocator::point(LocatorFormat::epub,
                            LocatorScope::spine(QChar(0xFEFF) + QStringLiteral("c") + QChar(0xFEFF) + QString::fromUcs4(U"\U0001F4D6")),
                            2400),
         "{\"format\":\"epub\",\"kind\":\"point\",\"value\":{\"idref\":\"\xEF\xBB\xBF" "c\xEF\xBB\xBF\xF0\x9F\x93\x96\",\"offset\":2400},\"version\":1}"},
    };
    // Both directions run on the same pair, so a reader and a writer that drift apart together are
    // still caught by the fixed text.
    for (const Case &c : cases) {
        EXPECT_EQ(c.locator.jsonString(), QString::fromUtf8(c.json));
        // What is written reads back as the same locator.
        EXPECT_EQ(BookLocator::parse(QString::fromUtf8(c.json)), c.locator) << c.json;
    }
    // The offset is dropped when the point is made, not when it is written. That is why the cbz
    // point above can equal its parsed form, which has no offset to read.
    EXPECT_EQ(BookLocator::point(LocatorFormat::cbz, LocatorScope::imagePage(3), 57).offset, std::nullopt);
    // A range is anchored at its start: 5 for the range 5 to 9.
    EXPECT_EQ(BookLocator::range(LocatorFormat::txt, LocatorScope::whole(), 5, 9).anchorOffset(), 5);
}

// Making a locator checks nothing: the bad ones below are built freely, and the error comes from
// jsonString. A check moved into the factories would throw while the table is being filled,
// outside the failure helper.
TEST(BookLocator, WritingValidatesValuesLimitsAndAgreement)
{
    using E = LocatorError;
    // The whole-text scope, which also serves as the wrong scope for azw and the right one for fb2
    // below.
    const auto txt = LocatorScope::whole();
    struct Case {
        BookLocator locator;
        LocatorError error;
    };
    // For a pdf the factory keeps the block it is given, so this contradiction can be made
    // directly.
    BookLocator pdfPageWithBlock = BookLocator::page(LocatorFormat::pdf, LocatorScope::page(1), 5);
    // The point factory would drop a cbz offset, so the contradiction has to be set field by
    // field, starting from a valid page.
    BookLocator cbzPointWithOffset = BookLocator::page(LocatorFormat::cbz, LocatorScope::imagePage(1), std::nullopt);
    cbzPointWithOffset.kind = LocatorKind::point;
    cbzPointWithOffset.offset = 4;
    // The range limit is on the width: 0 to 1,048,577 is one over 1,048,576, and 10 to 10 has no
    // width at all. In the last case 4030 letters plus 76 bytes of surrounding JSON make 4106,
    // over the limit of 4096 bytes for the whole text.
    const std::vector<Case> cases = {
        {BookLocator::range(LocatorFormat::txt, txt, 10, 10), E::emptyRange()},
        {BookLocator::range(LocatorFormat::txt, txt, 0, 1'048'577), E::rangeTooLarge()},
        // A negative value is reported before the scope disagrees with the format.
        {BookLocator::page(LocatorFormat::epub, LocatorScope::whole(), -1), E::negativeValue()},
        {BookLocator::page(LocatorFormat::pdf, LocatorScope::page(-2), std::nullopt), E::negativeValue()},
        {BookLocator::point(LocatorFormat::txt, LocatorScope::spine(QStringLiteral("x")), 1), E::fieldMismatch(QStringLiteral("txt 要求 scope 为 whole"))},
        {BookLocator::point(LocatorFormat::mobi, LocatorScope::stream(QStringLiteral("mobi7")), 1), E::fieldMismatch(QStringLiteral("stream 只能是 mobi6 或 kf8"))},
        {BookLocator::point(LocatorFormat::azw, txt, 1), E::fieldMismatch(QStringLiteral("azw 要求 scope 为 stream"))},
        {pdfPageWithBlock, E::fieldMismatch(QStringLiteral("pdf 的 page locator 不接受 block"))},
        {cbzPointWithOffset, E::fieldMismatch(QStringLiteral("cbz 的 point locator 不接受 offset"))},
        {BookLocator::range(LocatorFormat::cbz, LocatorScope::imagePage(1), 1, 2), E::fieldMismatch(QStringLiteral("cbz 不支持 range locator"))},
        {BookLocator::page(LocatorFormat::fb2, txt, std::nullopt), E::malformed(QStringLiteral("page 缺少 block"))},
        {BookLocator::point(LocatorFormat::epub, LocatorScope::spine(QString(4030, QLatin1Char('x'))), 1), E::payloadTooLarge()},
    };
    // Only the write runs inside the helper, so the error must come from jsonString.
    for (const Case &c : cases)
        EXPECT_EQ(failure([&] { c.locator.jsonString(); }), c.error) << c.error.what();

    // The other side of the width limit: exactly 1,048,576 is accepted.
    EXPECT_EQ(failure([] { BookLocator::range(LocatorFormat::txt, LocatorScope::whole(), 0, 1'048'576).jsonString(); }), std::nullopt);
    // The longest idref whose text still fits: exactly 4096 bytes pass, one more does not.
    const qsizetype frame = BookLocator::point(LocatorFormat::epub, LocatorScope::spine(QString()), 1).jsonString().size();
    // With an empty idref and a one-digit offset the text is 76 characters, so 4020 letters fill
    // it up. Counting characters as bytes holds because everything here is ASCII.
    const QString fits(4096 - frame, QLatin1Char('x'));
    EXPECT_EQ(BookLocator::point(LocatorFormat::epub, LocatorScope::spine(fits), 1).jsonString().toUtf8().size(), 4096);
    // The 4097th byte tips it over, which shows that the limit itself is allowed.
    EXPECT_EQ(failure([&] { BookLocator::point(LocatorFormat::epub, LocatorScope::spine(fits + u'x'), 1).jsonString(); }), E::payloadTooLarge());
}

// Several inputs break more than one rule, so the expected error also fixes the order of the
// checks. An unknown format with an empty value, for example, reports the format and not the
// absent fields.
TEST(BookLocator, ReadingChecksTypesAndTheExactMemberSets)
{
    using E = LocatorError;
    // The valid text that many of the cases below alter in a single place, so each refusal can be
    // put down to that change.
    const char *good = R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":12},"version":1})";
    EXPECT_EQ(BookLocator::parse(QString::fromUtf8(good)), BookLocator::point(LocatorFormat::epub, LocatorScope::spine(QStringLiteral("c01")), 12));

    // The version must be the JSON integer 1: the string "1", the float 1.0 and true are refused
    // just like 2.
    const E version = E::fieldMismatch(QStringLiteral("version 必须为 1"));
    // A field of the wrong type is reported as if it were absent. This covers 12.5, "12" and also
    // 1e2, which is a whole number but written as a float, and 9223372036854775808, one more than
    // a signed 64-bit integer holds.
    const E offset = E::fieldMismatch(QStringLiteral("缺少 offset"));
    struct Case {
        const char *json;
        LocatorError error;
    };
    // Required fields are looked up before the member set is compared: a lone offset reports the
    // absent idref, while an extra block beside both fields reports the sets, in sorted order.
    // Value limits hold on reading too, as block -5 and the range 3 to 3 show. kf8 names a stream,
    // so it is no format.
    const std::vector<Case> cases = {
        {R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":12},"version":2})", version},
        {R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":12},"version":"1"})", version},
        {R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":12},"version":1.0})", version},
        {R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":12},"version":true})", version},
        {R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":12},"version":1,"x":0})",
         E::fieldMismatch(QStringLiteral("外层字段必须恰好是 version/kind/format/value"))},
        {R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":12.5},"version":1})", offset},
        {R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":"12"},"version":1})", offset},
        {R"({"format":"epub","kind":"point","value":{"idref":"c01","offset":1e2},"version":1})", offset},
        {R"({"format":"epub","kind":"point","value":{"block":3,"idref":"c01","offset":12},"version":1})",
         E::fieldMismatch(QStringLiteral(R"(value 字段集应为 ["idref", "offset"] 实为 ["block", "idref", "offset"])"))},
        {R"({"format":"EPUB","kind":"point","value":{},"version":1})", E::fieldMismatch(QStringLiteral("format 非法"))},
        {R"({"format":"txt","kind":"spot","value":{},"version":1})", E::fieldMismatch(QStringLiteral("kind 非法"))},
        {R"({"format":"txt","kind":"point","value":[],"version":1})", E::fieldMismatch(QStringLiteral("value 不是对象"))},
        {R"({"format":"epub","kind":"point","value":{"offset":1},"version":1})", E::fieldMismatch(QStringLiteral("缺少 idref"))},
        {R"({"format":"kf8","kind":"point","value":{},"version":1})", E::fieldMismatch(QStringLiteral("format 非法"))},
        {R"({"format":"mobi","kind":"point","value":{"offset":1,"stream":"mobi7"},"version":1})", E::fieldMismatch(QStringLiteral("stream 非法"))},
        {R"({"format":"pdf","kind":"page","value":{"page":"1"},"version":1})", E::fieldMismatch(QStringLiteral("缺少 page"))},
        {R"({"format":"txt","kind":"range","value":{"start":1},"version":1})", E::fieldMismatch(QStringLiteral("缺少 start/end"))},
        {R"({"format":"txt","kind":"page","value":{"block":-5},"version":1})", E::negativeValue()},
        {R"({"format":"txt","kind":"range","value":{"end":3,"start":3},"version":1})", E::emptyRange()},
        {R"({"format":"txt","kind":"point","value":{"offset":9223372036854775808},"version":1})", offset},
        {"not json", E::malformed(QStringLiteral("不是 JSON 对象"))},
        {"[1,2]", E::malformed(QStringLiteral("不是 JSON 对象"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readFailure(c.json), c.error) << c.json;

    // A comic range is refused when written but read.
    const BookLocator range = BookLocator::parse(QByteArray(R"({"format":"cbz","kind":"range","value":{"end":9,"page":2,"start":1},"version":1})"));
    // The offsets are kept as read, though writing this same locator would throw, so a caller must
    // not assume that what was parsed can be written again.
    EXPECT_EQ(range.start, 1);
    EXPECT_EQ(range.end, 9);
    EXPECT_EQ(range.scope, LocatorScope::imagePage(2));
    // Half a surrogate pair has no UTF-8 form. It must be refused as such before the JSON is
    // looked at, or the error would be the one for text that is no JSON object.
    EXPECT_EQ(failure([] { BookLocator::parse(QString(QChar(0xD800))); }), E::malformed(QStringLiteral("非 UTF-8")));
    EXPECT_EQ(E::rangeTooLarge().errorDescription(), QStringLiteral("选区超出 1 MiB 上限"));
}
