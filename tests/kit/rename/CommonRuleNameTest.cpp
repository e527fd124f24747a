// The name of a saved rule combination: its rule kinds stored as their keys and shown in the
// interface language, names saved in any language read the same way, the user's words kept.
#include "CoreZarnKit/rename/CommonRuleName.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using czk::RenameRule;
using czk::RenameRuleType;

namespace {

QList<RenameRule> rulesOf(std::initializer_list<RenameRuleType> types)
{
    QList<RenameRule> rules;
    for (RenameRuleType type : types)
        rules.append(RenameRule(QUuid::createUuid(), type, {}));
    return rules;
}

class CommonRuleNameTest : public ::testing::Test {
protected:
    void SetUp() override { czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), &m_defaults); }
    void TearDown() override { czk::AppLanguageBundle::configure(QStringLiteral(":/i18n"), nullptr); }

    QTemporaryDir m_dir;
    platform::UserDefaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
};

TEST_F(CommonRuleNameTest, TheKindsAreStoredAsKeysAndShownInTheInterfaceLanguage)
{
    const auto findAndAdd = rulesOf({RenameRuleType::findAndReplace, RenameRuleType::addStr});
    const auto dateOnly = rulesOf({RenameRuleType::addTime});
    struct Case {
        const char *language;
        QString typed;
        QList<RenameRule> rules;
        QString stored;
        QString shownInEnglish;
    };
    const Case cases[] = {
        // Made in Chinese, the user's words after the offered title.
        {"zh-Hans", "查找替换file改doc", findAndAdd, "查找替换file改doc", "Find and Replacefile改doc"},
        {"zh-Hans", "查找替换+添加字符", findAndAdd, "查找替换+添加字符", "Find and Replace+Add Text"},
        // Made in English or Traditional Chinese: the same keys are stored.
        {"en", "Find and Replace+Add Text 2", findAndAdd, "查找替换+添加字符 2", "Find and Replace+Add Text 2"},
        {"zh-Hant", "尋找取代+新增字元", findAndAdd, "查找替换+添加字符", "Find and Replace+Add Text"},
        {"en", "Add Date & Time", dateOnly, "添加日期&时间", "Add Date & Time"},
        // Only the combination's own kinds, and only at the start, joined by "+".
        {"zh-Hans", "添加字符", dateOnly, "添加字符", "添加字符"},
        {"zh-Hans", "我的查找替换", findAndAdd, "我的查找替换", "我的查找替换"},
        {"zh-Hans", "查找替换 添加字符", findAndAdd, "查找替换 添加字符", "Find and Replace 添加字符"},
        {"zh-Hans", "查找替换+", findAndAdd, "查找替换+", "Find and Replace+"},
        {"zh-Hans", "", findAndAdd, "", ""},
        {"en", "Find and Replace", {}, "Find and Replace", "Find and Replace"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        czk::AppLanguageBundle::setLanguage(QString::fromLatin1(c.language));
        const QString stored = czk::storedCommonRuleName(c.typed, c.rules);
        EXPECT_EQ(stored, c.stored);
        czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
        EXPECT_EQ(czk::shownCommonRuleName(stored, c.rules), c.shownInEnglish);
        czk::AppLanguageBundle::setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(czk::shownCommonRuleName(stored, c.rules),
                  czk::shownCommonRuleName(czk::storedCommonRuleName(czk::shownCommonRuleName(stored, c.rules), c.rules),
                                           c.rules))
            << "shown, edited unchanged and stored again, a name reads the same";
    }
    // A name stored in English by an earlier version reads in Chinese.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(czk::shownCommonRuleName(QStringLiteral("Find and Replace+Add Text"), findAndAdd),
              QStringLiteral("尋找取代+新增字元"));
}

} // namespace
