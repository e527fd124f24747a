#include "CoreZarnKit/video/SubtitleParser.h"

#include <gtest/gtest.h>

TEST(SubtitleParser, PlainTextOfAnAssEvent)
{
    const std::vector<std::pair<QString, QString>> cases = {
        // A whole dialogue line: the text from the tenth field on, commas kept.
        {QStringLiteral("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\b1}Hello{\\b0}, world\\Nline two"),
         QStringLiteral("Hello, world\nline two")},
        {QStringLiteral("dialogue: too,few"), QStringLiteral("too,few")},
        // An embedded packet: read order, layer, style, name, margins, effect, text.
        {QStringLiteral("12,0,Default,,0,0,0,,<i>Hi</i>\\hthere\\n{\\pos(1,2)}x"), QStringLiteral("Hi there\nx")},
        {QStringLiteral("  just text  "), QStringLiteral("just text")},
        {QStringLiteral("1,0,Default,,0,0,0,,{\\an8}"), QString()},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(czk::SubtitleParser::plainText(in), out) << in.toStdString();
}
