/*
 * Checks which language the user texts come out in, and how font sizes follow the chosen level.
 * The language settings are static and shared by the whole process, so each fixture test points
 * them at its own defaults file and detaches them again afterwards. Error messages are then read
 * through the same tables, which shows that a language change reaches them. The font scale cases
 * need none of this state.
 */
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/FontScale.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/text/StringTables.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::AppLanguageBundle;

namespace {

// Built-in tables, a private defaults file, and everything put back afterwards.
class AppLanguageBundleTest : public ::testing::Test {
protected:
    void SetUp() override { AppLanguageBundle::configure(QStringLiteral(":/i18n"), &m_defaults); }
    // The tables hold the address of m_defaults, so it has to be taken back here, before the
    // fixture's members are destroyed.
    void TearDown() override { AppLanguageBundle::configure(QStringLiteral(":/i18n"), nullptr); }

    // Declared before m_defaults, whose path is built from it; the folder also outlives the
    // defaults on destruction.
    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
};

} // namespace

TEST_F(AppLanguageBundleTest, OverrideThenStoredLanguageThenSimplifiedChinese)
{
    EXPECT_EQ(AppLanguageBundle::currentLanguage(), QStringLiteral("zh-Hans"));
    m_defaults.set(QStringLiteral("appLanguage"), QStringLiteral("zh-Hant"));
    EXPECT_EQ(AppLanguageBundle::currentLanguage(), QStringLiteral("zh-Hant"));
    EXPECT_EQ(czk::APIError::http(404).userMessage(), QStringLiteral("服務暫不可用（HTTP 404）"));
    // The language set here wins over the zh-Hant still in the defaults from above.
    AppLanguageBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(AppLanguageBundle::currentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(czk::APIError::notLoggedIn().userMessage(), QStringLiteral("Your sign-in has expired. Please sign in again."));
    // With no text from the service, the message is built from the code.
    EXPECT_EQ(czk::APIError::server(7, {}).userMessage(), QStringLiteral("Operation failed (7)"));
    EXPECT_EQ(czk::APIError::server(7, QStringLiteral("原样")).userMessage(), QStringLiteral("原样")) << "server texts are shown as they are";
}

TEST_F(AppLanguageBundleTest, BundlesAreResolvedOnceAndUnknownLanguagesShowTheSourceTexts)
{
    AppLanguageBundle::setLanguage(QStringLiteral("en"));
    // Compares addresses: both calls must return the same bundle object.
    EXPECT_EQ(AppLanguageBundle::currentBundle().get(), AppLanguageBundle::currentBundle().get());
    AppLanguageBundle::setLanguage(QStringLiteral("xx-Unknown"));
    // The Chinese source text is itself the lookup key, so a language without a table shows the
    // key, with its placeholder still filled in.
    EXPECT_EQ(AppLanguageBundle::localized(QStringLiteral("已取消")), QStringLiteral("已取消"));
    EXPECT_EQ(AppLanguageBundle::localizedFormat(QStringLiteral("网络异常：%@"), QStringLiteral("x")), QStringLiteral("网络异常：x"));
}

// Level 1 is the unscaled size, but rounding to half points still applies: 10.25 lies midway
// between 10 and 10.5 and goes up. Levels outside 0 to 4 act as the nearest end, so 15 at level 9
// equals 15 at level 4.
TEST(FontScale, LevelsFactorsAndHalfPointRounding)
{
    struct Case {
        double base;
        qint64 level;
        double size;
    };
    const std::vector<Case> cases = {
        {15, 0, 13.5}, {15, 1, 15}, {15, 2, 16}, {15, 3, 17.5}, {15, 4, 18.5},
        {13, 0, 11.5}, {13, 1, 13}, {13, 2, 14}, {13, 3, 15}, {13, 4, 16},
        {10.25, 1, 10.5}, {12, 2, 13}, {14, 3, 16}, {11, 0, 10}, {15, 9, 18.5}, {15, -3, 13.5},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(czk::FontScale::scaledSize(c.base, c.level), c.size) << c.base << " @" << c.level;
    EXPECT_EQ(czk::FontScale::clampedLevel(-3), 0);
    EXPECT_EQ(czk::FontScale::clampedLevel(7), 4);
}
