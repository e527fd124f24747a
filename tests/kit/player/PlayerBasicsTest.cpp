/*
 * Checks three small pieces of the player: the equality and activity of engine states, the switch
 * in front of the diagnostic log, and the naming of audio and subtitle tracks. Track names go
 * through two steps: a name is first composed from layout, language tag and title, and a stored
 * Chinese name is later translated piece by piece for the interface. The log switch and the
 * interface language are shared by the whole process, so the tests that change them put them back
 * at the end.
 */
#include "CoreZarnKit/player/EngineState.h"
#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/player/VideoLanguageCatalog.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/log/RollingTextLogger.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>

#include <gtest/gtest.h>

using czk::EngineState;
namespace catalog = czk::VideoLanguageCatalog;

// Two states are equal when kind, message and failure detail all agree. The message compares with
// case, and a failure with an empty message still differs from idle.
TEST(EngineState, EqualityAndActivity)
{
    EXPECT_EQ(EngineState::failed(QStringLiteral("a")), EngineState::failed(QStringLiteral("a")));
    EXPECT_NE(EngineState::failed(QStringLiteral("a")), EngineState::failed(QStringLiteral("A")));
    EXPECT_NE(EngineState::failed(QString()), EngineState::idle());
    // The same words of another kind of failure (the player's text differs) are a change.
    using FK = czk::EngineFailure::Kind;
    // The status code counts even where the message is the same, so going from 403 to 404 is seen
    // as a change of state.
    EXPECT_NE(EngineState::failed(QStringLiteral("a"), {FK::httpStatus, 403}),
              EngineState::failed(QStringLiteral("a"), {FK::httpStatus, 404}));
    EXPECT_NE(EngineState::failed(QStringLiteral("a"), {FK::cutShort}), EngineState::failed(QStringLiteral("a")));
    EXPECT_EQ(EngineState::paused(), EngineState::paused());
    EXPECT_TRUE(EngineState::buffering().isActive());
    EXPECT_TRUE(EngineState::loading().isActive());
    // Paused is inactive as well: of the states checked here, only buffering and loading are
    // active.
    for (const auto &s : {EngineState::paused(), EngineState::ended(), EngineState::idle(), EngineState::failed({})})
        EXPECT_FALSE(s.isActive());
}

TEST(PlayerDiagLog, WritesOnlyWhileSwitchedOn)
{
    auto &defaults = platform::UserDefaults::standard();
    auto &log = czk::videoDiagnosticLog();
    // Removes lines left by an earlier run, so that the missing file checked below can be put down
    // to the switch.
    QFile::remove(log.filePath());
    defaults.set(czk::kPlayerDiagLogEnabled.key(), false);
    czk::playerDiagLog(QStringLiteral("hidden line"));
    // Flushed before looking, or the file could be missing merely because a line was still waiting
    // to be written.
    log.flush();
    EXPECT_FALSE(QFile::exists(log.filePath()));

    defaults.set(czk::kPlayerDiagLogEnabled.key(), true);
    czk::playerDiagLog(QStringLiteral("open ok"));
    log.flush();
    QFile file(log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Only the end of the line is compared, from the closing bracket of its prefix on, because
    // what comes before varies.
    EXPECT_TRUE(text.endsWith(QStringLiteral("] open ok\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("hidden line")));
    // Removes the stored value instead of writing false, which brings back the setting's default
    // for later tests.
    defaults.remove(czk::kPlayerDiagLogEnabled.key());
}

TEST(VideoLanguageCatalog, AudioTrackNames)
{
    struct Case {
        QString layout;
        qint64 channels;
        std::optional<QString> language;
        QString title;
        QString name;
    };
    // A name is up to three pieces joined by a full-width colon: layout, language, title. An empty
    // layout without channels drops the first piece, and a missing language becomes 其他. Numbered
    // titles such as "Audio 1" or "音轨 3" say nothing and are left out, while "Commentary" is kept.
    // The tags "chi" and "zh-Hans" lead to the same language name.
    const std::vector<Case> cases = {
        {QStringLiteral("5.1(side)"), 6, QStringLiteral("chi"), QString(), QStringLiteral("5.1环绕声：中文")},
        {QStringLiteral("stereo"), 2, QStringLiteral("eng"), QStringLiteral("Commentary"),
         QStringLiteral("立体声：英语：Commentary")},
        {QStringLiteral("6 channels"), 6, std::nullopt, QStringLiteral("Audio 1"), QStringLiteral("6声道：其他")},
        {QString(), 0, std::nullopt, QString(), QStringLiteral("其他")},
        {QStringLiteral("Mono"), 1, QStringLiteral("zh-Hans"), QStringLiteral("音轨 3"), QStringLiteral("单声道：中文")},
        {QStringLiteral("(side)"), 2, QStringLiteral("[en]"), QStringLiteral("Audio Description"),
         QStringLiteral("side)环绕声：英语：Audio Description")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalog::audioTrackName(c.layout, c.channels, c.language, c.title), c.name) << c.name.toStdString();

    // A short code such as "It" names a language when it is the whole title, but not as the start
    // of "It's". An underscore separates words, so "movie_en" is English. The order of the result
    // is not that of the title: "English/中文" gives Chinese first.
    EXPECT_EQ(catalog::matchedNames(QStringLiteral("It's a trap")), QStringList());
    EXPECT_EQ(catalog::matchedNames(QStringLiteral("It")), QStringList{QStringLiteral("意大利文")});
    EXPECT_EQ(catalog::matchedNames(QStringLiteral("English/中文")), (QStringList{QStringLiteral("中文"), QStringLiteral("英语")}));
    EXPECT_EQ(catalog::matchedNames(QStringLiteral("movie_en")), QStringList{QStringLiteral("英语")});
    EXPECT_EQ(catalog::matchedNames(QStringLiteral("Chinese (Simplified)")), QStringList{QStringLiteral("中文")});
    // The bare words are generic for audio, unlike for subtitles, where a number has to follow.
    EXPECT_TRUE(catalog::isGenericAudioTitle(QStringLiteral("音频")));
    EXPECT_TRUE(catalog::isGenericAudioTitle(QStringLiteral("track")));
    EXPECT_FALSE(catalog::isGenericAudioTitle(QStringLiteral("Audio Description")));
}

TEST(VideoLanguageCatalog, SubtitleNames)
{
    struct Case {
        QString title;
        std::optional<QString> language;
        QString label;
    };
    // Recognised languages replace the title, a title without any is shown as it is, and a generic
    // one becomes 其他. A blank title gives an empty label. A language found in both tag and title
    // appears once, as "English" with "eng" shows.
    const std::vector<Case> cases = {
        {QStringLiteral("简体中文"), QStringLiteral("chi"), QStringLiteral("中文")},
        {QStringLiteral("中英双语"), std::nullopt, QStringLiteral("中英双语")},
        {QStringLiteral("字幕 2"), std::nullopt, QStringLiteral("其他")},
        {QStringLiteral("字幕"), std::nullopt, QStringLiteral("字幕")},
        {QStringLiteral("  "), std::nullopt, QString()},
        // The tag's languages first, then the title's, each once.
        {QStringLiteral("Chs&Eng"), QStringLiteral("jpn"), QStringLiteral("日文 / 中文 / 英语")},
        {QStringLiteral("English"), QStringLiteral("eng"), QStringLiteral("英语")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalog::subtitleTrackLabel(c.title, c.language), c.label) << c.title.toStdString();

    // Generic means the word followed by a number, with or without a space between them.
    for (const char *generic : {"字幕 2", "Subtitle 12", "sub3"})
        EXPECT_TRUE(catalog::isGenericSubtitleTitle(QString::fromUtf8(generic))) << generic;
    // The bare word, an empty title, a letter in place of the number and the plural are all kept
    // as real titles.
    for (const char *named : {"字幕", "subtitle", "sub", "", "Subtitle A", "subs 2"})
        EXPECT_FALSE(catalog::isGenericSubtitleTitle(QString::fromUtf8(named))) << named;
}

TEST(VideoLanguageCatalog, StoredNamesShownInTheInterfaceLanguage)
{
    // Applies to the whole process until it is set back on the last line of this test.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    // Stored names hold full-width colons, and the shown ones get a colon and a space. Both
    // spellings of a language or of "other" translate alike: 英文 and 英语 each become English.
    const std::vector<std::pair<QString, QString>> labels = {
        {QStringLiteral("7.1环绕声：英文"), QStringLiteral("7.1 Surround: English")},
        {QStringLiteral("立体声：英语：Commentary"), QStringLiteral("Stereo: English: Commentary")},
        {QStringLiteral("6声道：其它"), QStringLiteral("6 Channels: Other")},
        {QStringLiteral("日文"), QStringLiteral("Japanese")},
        // At most three pieces: the last keeps its own separators.
        {QStringLiteral("单声道：蒙古语：a：b"), QStringLiteral("Mono: Mongolian: a：b")},
    };
    for (const auto &[stored, shown] : labels)
        EXPECT_EQ(catalog::trackLabel(stored), shown) << stored.toStdString();
    // A channel count is translated only when the piece is digits directly followed by 声道, so the
    // bare word, a letter or a leading space leaves it unchanged. 环绕声 turns into " Surround" with
    // its space in front, which is what sets it apart from the number in "7.1 Surround".
    const std::vector<std::pair<QString, QString>> parts = {
        {QStringLiteral("声道"), QStringLiteral("声道")},
        {QStringLiteral("x声道"), QStringLiteral("x声道")},
        {QStringLiteral(" 12声道"), QStringLiteral(" 12声道")},
        {QStringLiteral("12声道"), QStringLiteral("12 Channels")},
        {QStringLiteral("环绕声"), QStringLiteral(" Surround")},
        {QStringLiteral("Commentary"), QStringLiteral("Commentary")},
    };
    for (const auto &[part, shown] : parts)
        EXPECT_EQ(catalog::localizedPart(part), shown) << part.toStdString();
    // A label composed now is already in the interface language, and several languages keep the "
    // / " between them.
    EXPECT_EQ(catalog::subtitleTrackLabel(QStringLiteral("字幕 2"), std::nullopt), QStringLiteral("Other"));
    EXPECT_EQ(catalog::subtitleTrackLabel(QStringLiteral("简体"), std::nullopt), QStringLiteral("Chinese"));
    EXPECT_EQ(catalog::subtitleTrackLabel(QStringLiteral("Chs&Eng"), std::nullopt), QStringLiteral("Chinese / English"));
    // The other tests here expect Chinese names, so the language has to go back.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("zh-Hans"));
}
