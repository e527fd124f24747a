// Read-aloud sentences, paragraph ranges and automatic reading's durations.
#include "CoreZarnKit/ebook/AutoReadSchedule.h"
#include "CoreZarnKit/ebook/ParagraphSplitter.h"
#include "CoreZarnKit/ebook/SentenceSplitter.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace czk;

namespace {

// Defaults the length limit to 120 so that only the forced-cut case has to pass one. Each expected
// range is a start and a length in UTF-16 units of the untrimmed input.
QList<EbookSentence> split(const QString &text, qint64 max = 120) { return SentenceSplitter::split(text, max); }

} // namespace

TEST(SentenceSplitter, TerminatorsTrimmingAndForcedCuts)
{
    EXPECT_EQ(split(QStringLiteral("你好。再见！")),
              (QList<EbookSentence>{{QStringLiteral("你好。"), {0, 3}}, {QStringLiteral("再见！"), {3, 3}}}));
    EXPECT_EQ(split(QStringLiteral("Dr.Smith")), (QList<EbookSentence>{{QStringLiteral("Dr.Smith"), {0, 8}}}));
    // A full stop ends a sentence here because a space follows it, unlike in "Dr.Smith". The space
    // at index 4 belongs to neither sentence, so "Next" starts at 5.
    EXPECT_EQ(split(QStringLiteral("end. Next")), (QList<EbookSentence>{{QStringLiteral("end."), {0, 4}}, {QStringLiteral("Next"), {5, 4}}}));
    // Trimming moves the range along with the text: the space, two line feeds and U+3000 are
    // skipped, which puts the second line at 7.
    EXPECT_EQ(split(QStringLiteral(" 第一行\n\n\u3000第二行 ")),
              (QList<EbookSentence>{{QStringLiteral("第一行"), {1, 3}}, {QStringLiteral("第二行"), {7, 3}}}));
    // The cut falls right after the terminator, so a closing quote opens the next sentence.
    EXPECT_EQ(split(QStringLiteral("他说：“走。”好")),
              (QList<EbookSentence>{{QStringLiteral("他说：“走。"), {0, 6}}, {QStringLiteral("”好"), {6, 2}}}));
    // Every terminator cuts on its own, so a doubled mark leaves a sentence of punctuation alone;
    // isSpeakable() below tells such pieces apart.
    EXPECT_EQ(split(QStringLiteral("等等……")), (QList<EbookSentence>{{QStringLiteral("等等…"), {0, 3}}, {QStringLiteral("…"), {3, 1}}}));
    EXPECT_EQ(split(QStringLiteral("真的?!")), (QList<EbookSentence>{{QStringLiteral("真的?"), {0, 3}}, {QStringLiteral("!"), {3, 1}}}));
    EXPECT_EQ(split(QStringLiteral("a，b：c．d")).size(), 1) << "commas, colons and the full-width full stop end nothing";
    EXPECT_TRUE(split(QStringLiteral(" \n\u3000\r\n")).isEmpty());
    EXPECT_TRUE(split(QString()).isEmpty());

    const QList<EbookSentence> cut = split(QString(25, u'x'), 10);
    ASSERT_EQ(cut.size(), 3);
    EXPECT_EQ(cut[0].range, (TextRange{0, 10}));
    EXPECT_EQ(cut[1].range, (TextRange{10, 10}));
    EXPECT_EQ(cut[2].range, (TextRange{20, 5}));

    EXPECT_FALSE((EbookSentence{QStringLiteral("……"), {}}).isSpeakable());
    EXPECT_FALSE((EbookSentence{QStringLiteral("”"), {}}).isSpeakable());
    EXPECT_TRUE((EbookSentence{QStringLiteral("3"), {}}).isSpeakable());
    EXPECT_TRUE((EbookSentence{QStringLiteral("a"), {}}).isSpeakable());
    EXPECT_TRUE((EbookSentence{QStringLiteral("“中”"), {}}).isSpeakable());
}

TEST(ParagraphSplitter, RangesInTheTextsOwnUnits)
{
    const QString text = QStringLiteral("  第一段\r\n\r\n\u3000\u3000第二段  ");
    EXPECT_EQ(ParagraphSplitter::paragraphRanges(text), (QList<TextRange>{{2, 3}, {11, 3}}));
    // The range limits the search: a paragraph it enters midway is clipped (start 3, two units
    // left), and a length past the end of the text is harmless.
    EXPECT_EQ(ParagraphSplitter::paragraphRanges(text, TextRange{3, 100}), (QList<TextRange>{{3, 2}, {11, 3}}));
    EXPECT_TRUE(ParagraphSplitter::paragraphRanges(text, TextRange{40, 5}).isEmpty());
    EXPECT_EQ(ParagraphSplitter::paragraphRanges(QStringLiteral("a\rb\nc")), (QList<TextRange>{{0, 1}, {2, 1}, {4, 1}}));
}

TEST(AutoReadSchedule, ProportionalDurationsThatAddUpToTheTotal)
{
    // The figures fit a minimum of 1 for each range, with the remaining 8 shared by length 10:30
    // as 2 and 6, giving 3 and 7.
    EXPECT_EQ(AutoReadSchedule::durations({{0, 10}, {10, 30}}, 10, 1), (QList<double>{3, 7}));
    // Three minimums of 0.35 come to 1.05, more than the total of 1, so the time is shared evenly
    // whatever the lengths.
    const QList<double> thirds = AutoReadSchedule::durations({{0, 5}, {5, 50}, {55, 1}}, 1, 0.35);
    for (const double d : thirds)
        EXPECT_DOUBLE_EQ(d, 1.0 / 3);
    EXPECT_EQ(AutoReadSchedule::durations({{0, 5}, {5, 6}}, 0, 0.35), (QList<double>{0, 0}));
    EXPECT_TRUE(AutoReadSchedule::durations({}, 10, 1).isEmpty());
    // The empty last range still gets time, as much as the range of length 1.
    const QList<double> odd = AutoReadSchedule::durations({{0, 1}, {1, 7}, {8, 3}, {11, 0}}, 18, 0.35);
    EXPECT_NEAR(std::accumulate(odd.begin(), odd.end(), 0.0), 18.0, 1e-12);
    EXPECT_NEAR(odd[0], odd[3], 1e-9) << "lengths below 2 weigh 1";
}
