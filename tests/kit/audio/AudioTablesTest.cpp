// The audio player's pure rules: LRC lyrics and the mm:ss label, play-mode order, speed labels,
// equaliser presets and the request headers of a stream.
#include "CoreZarnKit/audio/AudioLyrics.h"
#include "CoreZarnKit/audio/AudioPlayMode.h"
#include "CoreZarnKit/audio/AudioSoundTables.h"
#include "CoreZarnKit/audio/AudioStreamHeaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace czk;

namespace {

// A lyric line without its id, which differs for each line and so cannot be part of an expected
// value.
struct Timed {
    double time;
    QString text;
};

std::vector<Timed> timed(const QString &lrc)
{
    std::vector<Timed> out;
    for (const LyricLine &line : parseLyrics(lrc))
        out.push_back({line.time, line.text});
    return out;
}

TEST(AudioLyrics, ParsesTimedLinesAndDropsTheRest)
{
    struct Case {
        const char *lrc;
        std::vector<Timed> lines;
    };
    // Lines without a time tag are dropped, but a tag with no text keeps an empty line. Several
    // tags on one line give one entry each with the same text, made of all that is left once the
    // tags are gone, hence "ab" twice. Seconds may exceed 59, so 01:75 is 60 + 75 = 135. The
    // result is sorted by time, and equal times keep the order of the text.
    const Case cases[] = {
        {"[00:12.30]Hello", {{12.3, "Hello"}}},
        {"[00:10.00][00:40.00]Word  \t", {{10, "Word"}, {40, "Word"}}},
        {"[ti:Song]\n[ar:Singer]\n[al:Album]\n[by:Me]\n[offset:+500]\nplain words\n[00:01]One", {{1, "One"}}},
        {"[00:30]Later\r\n[00:05]Sooner\r[00:20]Middle", {{5, "Sooner"}, {20, "Middle"}, {30, "Later"}}},
        {"[01:75]Long seconds", {{135, "Long seconds"}}},
        {"[00:01.5]a\n[00:01.05]b\n[00:01.123]c", {{1.05, "b"}, {1.123, "c"}, {1.5, "a"}}},
        {"[00:02]Same\n[00:02]Order", {{2, "Same"}, {2, "Order"}}},
        {"  [00:03]  \n[1:2:3]x\n[-00:01]y\n[01:02:50]z", {{3, ""}}},
        {"no tags at all\n\n[ti:only header]", {}},
        {"[00:04]a[00:06]b", {{4, "ab"}, {6, "ab"}}},
        {"[99999999999999999999:00]far", {{99999999999999999999.0 * 60, "far"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lrc);
        const auto lines = timed(QString::fromUtf8(c.lrc));
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            // The tolerance grows with the time: the largest case is about 6e21 seconds, where
            // neighbouring doubles lie much further apart than 1e-9.
            EXPECT_NEAR(lines[i].time, c.lines[i].time, 1e-9 * std::max(1.0, c.lines[i].time));
            EXPECT_EQ(lines[i].text, c.lines[i].text);
        }
    }
    const auto twice = parseLyrics(QStringLiteral("[00:01]x\n[00:01]x"));
    ASSERT_EQ(twice.size(), 2);
    EXPECT_NE(twice[0].id, twice[1].id) << "each line has its own identity";
}

TEST(AudioLyrics, TheCurrentLineIsTheLastOneStarted)
{
    const auto lines = parseLyrics(QStringLiteral("[00:00.50]a\n[00:03]b\n[00:03]c\n[00:09]d"));
    // A line counts from its exact start, so 0.49 still gives -1 and 0.5 gives 0. Two lines start
    // at 3, and the later one, index 2, wins. Past the last start the last line stays current.
    const std::pair<double, qsizetype> cases[] = {{0, -1}, {0.49, -1}, {0.5, 0}, {2.99, 0}, {3, 2}, {8.9, 2}, {9, 3}, {1e9, 3}};
    for (const auto &[t, index] : cases)
        EXPECT_EQ(lyricLineIndex(lines, t), index) << t;
    EXPECT_EQ(lyricLineIndex({}, 5), -1);
}

TEST(AudioLyrics, FormatsMinutesAndSeconds)
{
    // Seconds are cut, not rounded, and minutes never turn into hours: 4503.7 is 75 * 60 + 3 and
    // gives 75:03. Negative, NaN and infinite values give 00:00, as does anything from 2^63
    // upwards. The last case is the largest double below 2^63 and is still formatted.
    const std::pair<double, const char *> cases[] = {
        {59.9, "00:59"},
        {3600, "60:00"},
        {-1, "00:00"},
        {0, "00:00"},
        {4503.7, "75:03"},
        {std::nan(""), "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00"},
        {9223372036854775808.0, "00:00"},
        {1e30, "00:00"},
        {9223372036854774784.0, "153722867280912913:04"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(formatAudioTime(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(AudioPlayMode, StepsThroughSixModesWithTheirNames)
{
    // Each row is the mode reached by one more step from listLoop. The last row is listLoop again,
    // so the rows form the full cycle and their order is what is tested.
    const std::pair<AudioPlayMode, const char *> steps[] = {
        {AudioPlayMode::shuffleLoop, "随机循环"}, {AudioPlayMode::singleLoop, "单曲循环"}, {AudioPlayMode::sequential, "顺序播放"},
        {AudioPlayMode::shuffle, "随机播放"},     {AudioPlayMode::single, "单曲播放"},     {AudioPlayMode::listLoop, "列表循环"},
    };
    AudioPlayMode mode = AudioPlayMode::listLoop;
    for (const auto &[next, name] : steps) {
        mode = nextPlayMode(mode);
        EXPECT_EQ(mode, next);
        EXPECT_EQ(displayName(mode), QString::fromUtf8(name));
        // Every mode must come back from its raw text. That text is matched with its case, so
        // "ListLoop" below finds nothing.
        EXPECT_EQ(audioPlayModeFromRaw(toRaw(mode)), mode);
    }
    EXPECT_EQ(toRaw(AudioPlayMode::shuffleLoop), QStringLiteral("shuffleLoop"));
    EXPECT_EQ(audioPlayModeFromRaw(QStringLiteral("ListLoop")), std::nullopt);
    EXPECT_TRUE(isShuffle(AudioPlayMode::shuffle) && isShuffle(AudioPlayMode::shuffleLoop));
    EXPECT_FALSE(isShuffle(AudioPlayMode::listLoop) || isShuffle(AudioPlayMode::single));
}

TEST(AudioSoundTables, SpeedLabelsAndEqualiserPresets)
{
    // A label has at least one decimal and a second only when needed: 1.0, but 0.75.
    const char *labels[] = {"0.5", "0.75", "1.0", "1.25", "1.5", "1.75", "2.0", "3.0", "4.0"};
    // The loop runs over the rates, so a rate added to kAudioSpeedRates needs its label in the
    // list above.
    for (size_t i = 0; i < kAudioSpeedRates.size(); ++i)
        EXPECT_EQ(audioSpeedText(kAudioSpeedRates[i]), QString::fromUtf8(labels[i]));

    EXPECT_EQ(equalizerPresetGains().size(), 24);
    const QStringList &names = equalizerPresetNames();
    // One more name than there are gain sets: the last name has no fixed gains, so the loop below
    // stops at 24 and equalizerGains() gives no value for it.
    ASSERT_EQ(names.size(), 25);
    EXPECT_EQ(names.first(), QStringLiteral("无"));
    EXPECT_EQ(names.last(), QStringLiteral("自定义"));
    for (const QString &name : names.mid(0, 24)) {
        const auto gains = equalizerGains(name);
        ASSERT_TRUE(gains) << name.toStdString();
        // One gain for each of the ten band labels counted at the end of this test.
        EXPECT_EQ(gains->size(), 10u);
    }
    EXPECT_EQ(equalizerGains(QStringLiteral("无")), equalizerFlatGains());
    EXPECT_EQ(equalizerGains(QStringLiteral("自定义")), std::nullopt);
    EXPECT_EQ(equalizerGains(QStringLiteral("不存在")), std::nullopt);
    EXPECT_EQ(equalizerGains(QStringLiteral("低音&高音")), (std::vector<float>{5, 4, 1, 0, -1, 0, 1, 3, 5, 6}));
    EXPECT_EQ(equalizerBandLabels().size(), 10);
}

TEST(AudioStreamHeaders, LoginCookieOnlyOnTheServiceDomains)
{
    const QStringList domains{QStringLiteral("zarn.example"), QStringLiteral("zarncdn.example")};
    // QMap orders by key, so the pairs come out as a=1; b=2 although b is entered first.
    const QMap<QString, QString> cdn{{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}};
    const QString agent = QStringLiteral("Quorvel/1.0");
    struct Case {
        const char *url;
        const char *login;
        std::optional<QString> cookie;
    };
    // The login cookie goes to a host that is one of the domains or lies below one, whatever its
    // case. notzarn.example ends in the same letters without being a subdomain, so a plain
    // comparison of endings would fail here. The other cookies are sent in every row, and an empty
    // login leaves no stray separator.
    const Case cases[] = {
        {"https://cdn.zarncdn.example/x.mp3", "S", QStringLiteral("S; a=1; b=2")},
        {"https://ZARN.example/x.mp3", "S", QStringLiteral("S; a=1; b=2")},
        {"https://cdn.zarncdn.example/x.mp3", "", QStringLiteral("a=1; b=2")},
        {"https://evil.example/x.mp3", "S", QStringLiteral("a=1; b=2")},
        {"https://notzarn.example/x.mp3", "S", QStringLiteral("a=1; b=2")},
        {"http://127.0.0.1:8080/x.mp3", "S", QStringLiteral("a=1; b=2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const auto headers = audioStreamHeaders(QUrl(QString::fromUtf8(c.url)), QString::fromUtf8(c.login), cdn, agent, domains);
        // at() throws when the header is missing, and the expected value is read without a check,
        // so each row needs a cookie; the case without one stands below the loop.
        EXPECT_EQ(headers.at(QStringLiteral("Cookie")), *c.cookie);
        EXPECT_EQ(headers.at(QStringLiteral("User-Agent")), agent);
    }
    // The login is withheld from this host and there are no other cookies, which leaves nothing to
    // send.
    const auto bare = audioStreamHeaders(QUrl(QStringLiteral("https://evil.example/x")), QStringLiteral("S"), {}, agent, domains);
    EXPECT_EQ(bare.count(QStringLiteral("Cookie")), 0u) << "no cookie text, no Cookie header";
}

} // namespace
