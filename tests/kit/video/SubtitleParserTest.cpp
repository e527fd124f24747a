// Subtitle text decoding, the file forms, cue lookup and the sync marks.
#include "tests/kit/video/VideoFixtures.h"

#include "CoreZarnKit/video/SubtitleParser.h"
#include "CoreZarnKit/video/SubtitleSyncAligner.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SubtitleParser, PlainTextOfAnAssEvent)
{
    // An event with fewer than ten fields keeps everything after the prefix, and the prefix
    // matches in any case. In a packet the text is the ninth field. Braces and angle-bracket tags
    // are removed, \h becomes a space, both \N and \n break the line, and outer blanks are
    // trimmed, so a text of nothing but tags ends up empty.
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

namespace {

using czk::SubtitleCue;
namespace parser = czk::SubtitleParser;

// Takes a fixture through decoding and parsing as one step. The emptiness check is an EXPECT
// because ASSERT cannot be used in a function that returns a value; it names the file when a
// fixture is missing.
QList<SubtitleCue> parsedFixture(const char *name, const char *type)
{
    const QByteArray bytes = videotest::fixtureBytes(QStringLiteral("subtitles"), QString::fromUtf8(name));
    EXPECT_FALSE(bytes.isEmpty()) << name;
    return parser::parse(parser::decodeText(bytes, std::nullopt), QString::fromUtf8(type));
}

// Builds an expected cue. The lookup function of the same name is therefore called as parser::cue
// further down.
SubtitleCue cue(double start, double end, const char *text)
{
    return {start, end, QString::fromUtf8(text)};
}

} // namespace

TEST(SubtitleParser, TextDecoding)
{
    const QString chinese = QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n你好，世界\n");
    const QByteArray bom = videotest::fixtureBytes(QStringLiteral("subtitles"), QStringLiteral("bom.srt"));
    const QByteArray gb = videotest::fixtureBytes(QStringLiteral("subtitles"), QStringLiteral("gb18030.srt"));
    // Makes sure the fixture really begins with the UTF-8 byte order mark; without it the checks
    // on bom would not test its removal.
    ASSERT_TRUE(bom.startsWith("\xEF\xBB\xBF"));
    // No name, an empty name, "auto" in any case and an unknown charset all leave the choice to
    // the guesses, so they must give the same text.
    for (const std::optional<QString> &name : {std::optional<QString>(), std::optional<QString>(QString()),
                                               std::optional<QString>(QStringLiteral("AUTO")), std::optional<QString>(QStringLiteral("no-such-charset"))}) {
        EXPECT_EQ(parser::decodeText(bom, name), chinese);
        EXPECT_EQ(parser::decodeText(gb, name), chinese);
    }
    EXPECT_EQ(parser::encoding(QStringLiteral("gbk")), QStringLiteral("GBK"));
    EXPECT_EQ(parser::encoding(QStringLiteral("utf-16le")), QStringLiteral("UTF-16LE"));
    EXPECT_FALSE(parser::encoding(QStringLiteral("auto")));
    // A named charset that fails on the bytes falls through to the guesses.
    EXPECT_EQ(parser::decodeText(gb, QStringLiteral("US-ASCII")), chinese);
    EXPECT_EQ(parser::decodeText("caf\xE9", QStringLiteral("windows-1252")), QStringLiteral("café"));
    // These two bytes are a UTF-16LE byte order mark with no text behind it; they come out as two
    // letters, not as an empty string.
    EXPECT_EQ(parser::decodeText("\xFF\xFE", std::nullopt), QStringLiteral("ÿþ"));
}

TEST(SubtitleParser, Timestamps)
{
    // Two or three parts are accepted, with a dot or comma before the fraction: 01:02.250 is 60 +
    // 2.25 = 62.25. One part or four, inner blanks, hexadecimal, inf and a number too large for a
    // double are refused.
    const std::pair<const char *, std::optional<double>> cases[] = {
        {"0:00:01.50", 1.5}, {"00:00:01,500", 1.5}, {"01:02.250", 62.25}, {"1:30:00", 5400},
        {"1:2:3:4", std::nullopt}, {"00: 01.0", std::nullopt}, {"01.5", std::nullopt}, {"a:01", std::nullopt},
        {"0:1e400", std::nullopt}, {"0:0x10", std::nullopt}, {"0:inf", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parser::timestamp(QString::fromUtf8(text)), expected) << text;
}

TEST(SubtitleParser, FileForms)
{
    // The type is matched in any case, and "sub" stands for several forms that are told apart by
    // content, down to plain SRT under that name.
    const struct {
        const char *file;
        const char *type;
        QList<SubtitleCue> cues;
    } cases[] = {
        // CRLF, italics removed; the block with a damaged end is skipped and the next one read.
        {"crlf.srt", "srt", {cue(1, 2.5, "Hello\nthere"), cue(5, 6, "last")}},
        {"cues.vtt", "vtt", {cue(1, 2, "First"), cue(3, 4.5, "Second")}},
        {"dialogue.ass", "ass", {cue(1, 2.5, "One, two,\nthree")}},
        // Unknown types are read by their content.
        {"dialogue.ass", "txt", {cue(1, 2.5, "One, two,\nthree")}},
        {"crlf.srt", "", {cue(1, 2.5, "Hello\nthere"), cue(5, 6, "last")}},
        {"microdvd.sub", "sub", {cue(4, 8, "Hello\nWorld")}},
        {"subviewer.sub", "SUB", {cue(1, 2, "First line\nsecond line"), cue(3, 4, "Next\ncue")}},
        {"wrapped.sub", "sub", {cue(250, 252, "First"), cue(266, 517, "Second")}},
        {"plain.sub", "sub", {cue(1, 2, "As SRT")}},
        // A start of 1e300 wraps in one step (the later cues meet no usable end); 1e400 is no number.
        {"crafted.sub", "sub", {cue(1, 2, "Early")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsedFixture(c.file, c.type), c.cues) << c.file << " as " << c.type;
}

TEST(SubtitleParser, OrderAndLookup)
{
    // The blocks are out of order on purpose. Sorting goes by start and keeps file order for equal
    // starts, so "first" stays ahead of "same start".
    const QString text = QStringLiteral("00:00:05,000 --> 00:00:06,000\nlate\n\n00:00:01,000 --> 00:00:03,000\nfirst\n\n"
                                        "00:00:01,000 --> 00:00:01,500\nsame start\n\n00:00:02,000 --> 00:00:04,000\noverlap\n");
    const auto cues = parser::parse(text, QStringLiteral("srt"));
    ASSERT_EQ(cues, (QList<SubtitleCue>{cue(1, 3, "first"), cue(1, 1.5, "same start"), cue(2, 4, "overlap"), cue(5, 6, "late")}));
    // The lookup takes the last cue started by that time and checks its end. At 1.7 that is "same
    // start", already over at 1.5, so nothing is found although "first" runs until 3. A start
    // belongs to its cue, an end does not.
    const std::pair<double, const char *> lookups[] = {{0.5, nullptr}, {1.2, "same start"}, {1.7, nullptr}, {2.5, "overlap"},
                                                       {4.0, nullptr}, {5.0, "late"}, {6.0, nullptr}, {99, nullptr}};
    for (const auto &[at, expected] : lookups) {
        const auto found = parser::cue(at, cues);
        // No cue is compared as an empty string, which works because each cue in the list has a
        // text.
        EXPECT_EQ(found ? found->text : QString(), expected ? QString::fromUtf8(expected) : QString()) << at;
    }
    EXPECT_FALSE(parser::cue(1, {}));
}

TEST(SubtitleParser, AFileIsReadWithinTheBoundsOfARealOne)
{
    // Times beyond 100 hours from the start are no cue, in every form; 100 hours itself is.
    const struct {
        // The limit is 360000 s and applies to the end as well: 360000 passes, 360000.001 does
        // not. A negative time is kept, -1:00 being -60. Frame numbers are divided by 25, so
        // 9000025 is 360001 s. In the last form the following line supplies the end.
        const char *type;
        const char *text;
        QList<SubtitleCue> cues;
    } cases[] = {
        {"srt", "1\n100000000000:00:00,000 --> 100000000000:00:01,000\nfar\n\n2\n99:59:59,000 --> 100:00:00,000\nlast\n\n"
                "3\n100:00:00,000 --> 100:00:00,001\nafter\n\n4\n-1:00,000 --> 0:01,000\nbefore\n",
         {cue(-60, 1, "before"), cue(359999, 360000, "last")}},
        {"ass", "Dialogue: 0,0:00:01.00,9999999:00:00.00,Default,,0,0,0,,endless\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,kept\n",
         {cue(1, 2, "kept")}},
        {"sub", "{25}{50}kept\n{9000025}{9000050}far\n", {cue(1, 2, "kept")}},
        {"sub", "0 1\\ ~:\\kept\n1 2\n2 360001\\ ~:\\far\n3 360002\n", {cue(1, 2, "kept")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parser::parse(QString::fromUtf8(c.text), QString::fromUtf8(c.type)), c.cues) << c.text;

    // A file of more cues than any real one holds: the first ones are read, the rest are not.
    QByteArray many = "WEBVTT\n\n";
    const qsizetype count = parser::kMaxCues + 500;
    for (qsizetype i = 0; i < count; ++i) {
        // Starts repeat every 3600 cues, which keeps them below the common end of one hour. In a
        // longer file, order by time thus differs from order in the file, and the number used as
        // text tells which cues were kept.
        const qsizetype at = i % 3600;
        many += QByteArrayLiteral("00:") + QByteArray::number(at / 60).rightJustified(2, '0') + ':'
            + QByteArray::number(at % 60).rightJustified(2, '0') + ".000 --> 01:00:00.000\n" + QByteArray::number(i) + "\n\n";
    }
    // Read as "sub", the same text is recognised by its content and meets the same limit.
    for (const char *type : {"vtt", "sub"}) {
        const auto cues = parser::parse(parser::decodeText(many, std::nullopt), QString::fromUtf8(type));
        ASSERT_EQ(cues.size(), parser::kMaxCues) << type;
        EXPECT_EQ(cues.first().text, QStringLiteral("0"));
        EXPECT_TRUE(std::none_of(cues.begin(), cues.end(), [](const SubtitleCue &c) { return c.text.toLongLong() >= parser::kMaxCues; }))
            << "the cues kept are the file's first";
    }
}

TEST(SubtitleSyncAligner, MarksGiveTheOffset)
{
    czk::SubtitleSyncAligner aligner;
    EXPECT_FALSE(aligner.markSeen(10.0, 0.5));
    // The offset is heard minus seen plus the current one, to one decimal: 12.34 - 10.0 + 0.5 =
    // 2.84, giving 2.8. Completing the pair clears both marks.
    EXPECT_EQ(aligner.markHeard(12.34, 0.5), 2.8);
    EXPECT_EQ(aligner, czk::SubtitleSyncAligner{});
    EXPECT_FALSE(aligner.markHeard(1.0, 0));
    // A second mark of the same kind replaces the first, so the result below comes from 10.0 -
    // 10.25 = -0.25, rounded to -0.3.
    EXPECT_FALSE(aligner.markHeard(10.0, 0));
    EXPECT_EQ(aligner.markSeen(10.25, 0), -0.3);
    aligner.markSeen(3, 0);
    aligner.reset();
    EXPECT_EQ(aligner, czk::SubtitleSyncAligner{});
}
