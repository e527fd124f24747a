// Script conversion for display: both directions, and never a change of UTF-16 length.
#include "CoreZarnKit/ebook/ChineseVariantConverter.h"
#include "CoreZarnKit/ebook/HTMLTextExtractor.h"

#include <gtest/gtest.h>

using namespace czk;

// Checks conversion between simplified and traditional characters on plain strings and on text
// extracted from HTML. The rule behind the tests is that the UTF-16 length stays the same, because
// the offsets stored beside extracted text are carried over without being recomputed.
TEST(ChineseVariantConverter, ConvertsBothWaysAndLeavesOtherTextAlone)
{
    EXPECT_EQ(ChineseVariantConverter::convert(QStringLiteral("简体中文，们说话。"), ChineseVariant::traditional), QStringLiteral("簡體中文，們說話。"));
    EXPECT_EQ(ChineseVariantConverter::convert(QStringLiteral("簡體中文，們說話。"), ChineseVariant::simplified), QStringLiteral("简体中文，们说话。"));
    // Runs over each listed variant with an empty string and with Latin text. The emoji is a
    // surrogate pair, which has to come through whole.
    for (const ChineseVariant variant : kAllChineseVariants) {
        EXPECT_EQ(ChineseVariantConverter::convert(QString(), variant), QString());
        const QString latin = QStringLiteral("Latin 123, punctuation!\nline two 😀");
        EXPECT_EQ(ChineseVariantConverter::convert(latin, variant), latin);
    }
    // The input mixes both scripts, so a conversion in either direction would change it.
    EXPECT_EQ(ChineseVariantConverter::convert(QStringLiteral("简體"), ChineseVariant::original), QStringLiteral("简體"));
    // Raw values are matched with regard to case, and an unknown one gives nullopt instead of a
    // default.
    EXPECT_EQ(chineseVariantFromRaw(QStringLiteral("Simplified")), std::nullopt);
    EXPECT_EQ(chineseVariantFromRaw(QStringLiteral("traditional")), ChineseVariant::traditional);
}

TEST(ChineseVariantConverter, EveryIdeographKeepsItsLength)
{
    // The whole unified block and the start of extension B (two UTF-16 units each), in both
    // directions: offsets computed on converted text hold on the original.
    QString all;
    // The first loop adds 20,992 characters of one unit each and the second 1,024 of two units,
    // 23,040 units in all.
    for (char32_t c = 0x4E00; c <= 0x9FFF; ++c)
        all += QString::fromUcs4(&c, 1);
    for (char32_t c = 0x20000; c < 0x20400; ++c)
        all += QString::fromUcs4(&c, 1);
    for (const ChineseVariant variant : {ChineseVariant::simplified, ChineseVariant::traditional})
        EXPECT_EQ(ChineseVariantConverter::convert(all, variant).size(), all.size());
}

TEST(ChineseVariantConverter, ExtractedTextKeepsItsMapStylesAndImages)
{
    const ExtractedText source = HTMLTextExtractor::extract(QStringLiteral("<h1>繁體書</h1><p>說<b>話</b><img src=\"a.png\"/></p>"), 40);
    const ExtractedText converted = ChineseVariantConverter::convertExtracted(source, ChineseVariant::simplified);
    EXPECT_EQ(converted.text, QStringLiteral("繁体书\n说话\n\uFFFC"));
    // Equality with the source holds only because no character changed its length. A conversion
    // that did so would shift the positions of the styles and of the image, whose place in the
    // text is U+FFFC.
    EXPECT_EQ(converted.map, source.map);
    EXPECT_EQ(converted.styles, source.styles);
    EXPECT_EQ(converted.images, source.images);
    EXPECT_EQ(ChineseVariantConverter::convertExtracted(source, ChineseVariant::original).text, source.text);
}
