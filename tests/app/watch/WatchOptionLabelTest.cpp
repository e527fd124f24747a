// The option keys of the video library's edit form: their labels and the keys read back from
// shown or typed texts, and the letter sections and order of the country and language pickers,
// in the Chinese and the English interface.
#include "Quorvel/features/medialibrary/CountryRegion.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QSet>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

class WatchOptionLabelTest : public ::testing::Test {
protected:
    void SetUp() override { czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage); }
    void TearDown() override { czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage); }
    static void english() { czk::AppLanguageBundle::setLanguage(QStringLiteral("en")); }
};

TEST_F(WatchOptionLabelTest, TheLanguageListsHoldTheirKeysOnce)
{
    const QStringList &all = languageOptions();
    EXPECT_EQ(all.size(), 40);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 40);
    EXPECT_EQ(all.front(), QStringLiteral("国语"));
    EXPECT_EQ(all.back(), QStringLiteral("其他"));
    EXPECT_EQ(commonLanguageOptions(), (QStringList{QStringLiteral("国语"), QStringLiteral("粤语"), QStringLiteral("英语"),
                                                    QStringLiteral("日语"), QStringLiteral("韩语"), QStringLiteral("纯音乐")}));
    for (const QString &key : commonLanguageOptions())
        EXPECT_TRUE(all.contains(key)) << key.toStdString();
}

TEST_F(WatchOptionLabelTest, ShownTextsMapBackToKeys)
{
    const QStringList options{QStringLiteral("国语"), QStringLiteral("粤语"), QStringLiteral("普通话")};
    EXPECT_EQ(localizedLabel(QString()), QString());
    EXPECT_EQ(canonicalOption(QString(), QString(), options), QString());

    english();
    EXPECT_EQ(localizedLabel(QStringLiteral("粤语")), QStringLiteral("Cantonese"));
    EXPECT_EQ(localizedLabel(QStringLiteral("火星语")), QStringLiteral("火星语")) << "no entry: the key itself";
    struct Case {
        const char *label;
        const char *current;
        const char *stored;
    };
    const Case cases[] = {
        {"Cantonese", "", "粤语"},
        {"cantonese", "", "cantonese"},   // no case folding
        {" Cantonese", "", " Cantonese"}, // no trimming
        {"火星语", "", "火星语"},          // a free text as typed
        {"Mandarin", "国语", "国语"},      // the field keeps its value while its text stands
        {"Cantonese", "Cantonese", "Cantonese"}, // a free current value equal to the label wins over the option
    };
    for (const Case &c : cases)
        EXPECT_EQ(canonicalOption(QString::fromUtf8(c.label), QString::fromUtf8(c.current), options), QString::fromUtf8(c.stored))
            << c.label << " / " << c.current;

    // Two options under one label (a free text reads as itself): the earlier one.
    EXPECT_EQ(canonicalOption(QStringLiteral("Cantonese"), QString(), {QStringLiteral("Cantonese"), QStringLiteral("粤语")}),
              QStringLiteral("Cantonese"));
    EXPECT_EQ(canonicalOption(QStringLiteral("Cantonese"), QString(), {QStringLiteral("粤语"), QStringLiteral("Cantonese")}),
              QStringLiteral("粤语"));
}

TEST_F(WatchOptionLabelTest, InitialsOfLabelsAndOfRawNames)
{
    struct Initial {
        const char *text;
        std::optional<QString> initial;
    };
    const Initial ascii[] = {{"Égypte", QStringLiteral("E")}, {"abc", QStringLiteral("A")}, {"", std::nullopt},
                             {"国语", std::nullopt},          {"1st", std::nullopt},        {"#x", std::nullopt}};
    for (const Initial &c : ascii)
        EXPECT_EQ(asciiLetterInitial(QString::fromUtf8(c.text)), c.initial) << c.text;

    struct Section {
        const char *name;
        const char *latin;
        const char *chinese;
        const char *english;
    };
    // latinInitial of the raw name; sectionInitial under each interface.
    const Section sections[] = {
        {"国语", "G", "G", "M"},     // Mandarin
        {"纯音乐", "C", "C", "I"},   // Instrumental
        {"其他", "Q", "Q", "O"},     // Other
        {"中国大陆", "Z", "Z", "C"}, // Chinese Mainland
        {"1号", "#", "#", "#"},
        {"", "#", "#", "#"},
    };
    for (const Section &c : sections) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(latinInitial(name), QString::fromUtf8(c.latin)) << c.name;
        czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
        EXPECT_EQ(sectionInitial(name), QString::fromUtf8(c.chinese)) << c.name;
        english();
        EXPECT_EQ(sectionInitial(name), QString::fromUtf8(c.english)) << c.name;
    }
}

TEST_F(WatchOptionLabelTest, SectionsAndTheOrderOfNames)
{
    EXPECT_EQ(sortedSectionKeys({QStringLiteral("#"), QStringLiteral("B"), QStringLiteral("A")}),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("#")}));
    EXPECT_TRUE(groupedByInitial(QList<QString>{}).isEmpty());

    // The region form files whole rows, in input order.
    const auto regions = groupedByInitial(CountryRegion::common());
    EXPECT_EQ(regions.keys(), (QStringList{QStringLiteral("H"), QStringLiteral("M"), QStringLiteral("R"), QStringLiteral("X"),
                                           QStringLiteral("Z")}));
    const QList<CountryRegion> z = regions.value(QStringLiteral("Z"));
    ASSERT_EQ(z.size(), 4);
    EXPECT_EQ(z[3], *countryRegionNamed(QStringLiteral("中国台湾")));

    // Two Latin labels compare as labels, without case; anything else compares the keys.
    english();
    struct Order {
        const char *a;
        const char *b;
        bool less;
    };
    const Order orders[] = {
        {"英语", "德语", true},       // English < German, although 英 > 德
        {"beta", "Alpha", false},    // case left out
        {"Alpha", "beta", true},
        {"国语", "中文字", false},    // Mandarin against a Chinese free text: 国 > 中 by code point
        {"中文字", "国语", true},
        {"国语", "国语", false},
        {"！", "😀", true},           // by scalar: U+FF01 before U+1F600, though not by UTF-16 unit
        {"😀", "！", false},
    };
    for (const Order &c : orders)
        EXPECT_EQ(localizedNameLessThan(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.less) << c.a << " < " << c.b;
}

} // namespace
} // namespace quorvel::test
