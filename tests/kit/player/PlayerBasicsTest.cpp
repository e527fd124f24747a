#include "CoreZarnKit/player/EngineState.h"
#include "CoreZarnKit/player/PlayerDiagLog.h"
#include "CoreZarnKit/player/VideoLanguageCatalog.h"
#include "CoreZarnKit/log/RollingTextLogger.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>

#include <gtest/gtest.h>

using czk::EngineState;
namespace catalog = czk::VideoLanguageCatalog;

TEST(EngineState, EqualityAndActivity)
{
    EXPECT_EQ(EngineState::failed(QStringLiteral("a")), EngineState::failed(QStringLiteral("a")));
    EXPECT_NE(EngineState::failed(QStringLiteral("a")), EngineState::failed(QStringLiteral("A")));
    EXPECT_NE(EngineState::failed(QString()), EngineState::idle());
    EXPECT_EQ(EngineState::paused(), EngineState::paused());
    EXPECT_TRUE(EngineState::buffering().isActive());
    EXPECT_TRUE(EngineState::loading().isActive());
    for (const auto &s : {EngineState::paused(), EngineState::ended(), EngineState::idle(), EngineState::failed({})})
        EXPECT_FALSE(s.isActive());
}

TEST(PlayerDiagLog, WritesOnlyWhileSwitchedOn)
{
    auto &defaults = platform::UserDefaults::standard();
    auto &log = czk::videoDiagnosticLog();
    QFile::remove(log.filePath());
    defaults.set(czk::kPlayerDiagLogEnabledKey, false);
    czk::playerDiagLog(QStringLiteral("hidden line"));
    log.flush();
    EXPECT_FALSE(QFile::exists(log.filePath()));

    defaults.set(czk::kPlayerDiagLogEnabledKey, true);
    czk::playerDiagLog(QStringLiteral("open ok"));
    log.flush();
    QFile file(log.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.endsWith(QStringLiteral("] open ok\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("hidden line")));
    defaults.remove(czk::kPlayerDiagLogEnabledKey);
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

    EXPECT_EQ(catalog::matchedNames(QStringLiteral("It's a trap")), QStringList());
    EXPECT_EQ(catalog::matchedNames(QStringLiteral("It")), QStringList{QStringLiteral("意大利文")});
    EXPECT_EQ(catalog::matchedNames(QStringLiteral("English/中文")), (QStringList{QStringLiteral("中文"), QStringLiteral("英语")}));
    EXPECT_EQ(catalog::matchedNames(QStringLiteral("movie_en")), QStringList{QStringLiteral("英语")});
    EXPECT_EQ(catalog::matchedNames(QStringLiteral("Chinese (Simplified)")), QStringList{QStringLiteral("中文")});
    EXPECT_TRUE(catalog::isGenericAudioTitle(QStringLiteral("音频")));
    EXPECT_TRUE(catalog::isGenericAudioTitle(QStringLiteral("track")));
    EXPECT_FALSE(catalog::isGenericAudioTitle(QStringLiteral("Audio Description")));
}
