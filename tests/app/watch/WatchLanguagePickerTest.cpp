// The video library's language picker: its tabs, search and free entry, and the sheet offscreen
// (the common band, the hint, Return in the field, a cell's key, its bands in the library's
// shade).
#include "Quorvel/features/medialibrary/LanguagePickerModel.h"
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// The language is set through static calls and so outlasts a single test. It is put back on both
// sides, because tests here switch to English and the expected texts are Chinese.
class WatchLanguagePickerTest : public ::testing::Test {
protected:
    void SetUp() override { czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage); }
    void TearDown() override { czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage); }
};

TEST_F(WatchLanguagePickerTest, TabsSearchAndWhatReturnHandsBack)
{
    LanguagePickerModel m(QStringLiteral("粤语"));
    EXPECT_TRUE(m.showCommonBlock());
    // Added up over all letter sections, since the languages are spread over them; the common
    // block is asked for separately.
    int listed = 0;
    for (const LanguagePickerModel::Section &section : m.sections())
        listed += int(section.items.size());
    EXPECT_EQ(listed, 40);
    // Sorting the letters again must change nothing, which shows that they are already in index
    // order.
    EXPECT_EQ(m.sectionLetters(), sortedSectionKeys(m.sectionLetters()));

    m.setTab(QStringLiteral("常用"));
    EXPECT_FALSE(m.showCommonBlock());
    ASSERT_EQ(m.sections().size(), 1) << "one band, no letter index";
    // The single band has the tab's own name where the others have a letter.
    EXPECT_EQ(m.sections()[0].letter, QStringLiteral("常用"));
    EXPECT_EQ(m.sections()[0].items, commonLanguageOptions());

    m.setQuery(QStringLiteral("日"));
    EXPECT_EQ(m.filteredLanguages(), QStringList{QStringLiteral("日语")}) << "the whole table, whatever the tab";

    struct Case {
        const char *query;
        const char *answer;
    };
    // 苗语 is not in the table and comes back as typed, less the outer blanks. 粤 is only a part of
    // 粤语 and is not completed to it. Blanks alone give an empty answer.
    const Case cases[] = {{"苗语", "苗语"}, {" 苗语\t", "苗语"}, {"粤", "粤"}, {" 粤语 ", "粤语"}, {" ", ""}, {"", ""}};
    for (const Case &c : cases) {
        m.setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(m.submitQuery(), QString::fromUtf8(c.answer)) << c.query;
    }
    m.setQuery(QStringLiteral(" 苗语 "));
    EXPECT_TRUE(m.noMatch());
    EXPECT_TRUE(m.sections().isEmpty());
    EXPECT_EQ(m.freeEntryHint(), QStringLiteral("回车即可使用「苗语」"));

    // In English the labels differ from the Chinese keys, so a typed label can be told from the
    // key it has to hand back.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    m.setQuery(QStringLiteral("Cantonese"));
    EXPECT_EQ(m.submitQuery(), QStringLiteral("粤语")) << "a label gives its key";
    m.setQuery(QStringLiteral("cantonese"));
    EXPECT_EQ(m.submitQuery(), QStringLiteral("cantonese")) << "another case is a free text";
    // man sits inside German, so a label matches anywhere and not just at its start. The search
    // ignores case, while the answer handed back above did not.
    m.setQuery(QStringLiteral("man"));
    EXPECT_TRUE(m.filteredLanguages().contains(QStringLiteral("国语"))) << "labels are searched, without case";
    EXPECT_TRUE(m.filteredLanguages().contains(QStringLiteral("德语"))) << "German";
}

class WatchLanguageSheetTest : public WatchLanguagePickerTest {
protected:
    void TearDown() override
    {
        // The sheet in the harness uses the model through a bare pointer, so the harness goes
        // first. The base comes last and resets the language that a test may have switched.
        m_harness.reset();
        m_model.reset();
        WatchLanguagePickerTest::TearDown();
    }
    QQuickItem *show(const QString &selected)
    {
        m_model = std::make_unique<LanguagePickerModel>(selected);
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *sheet = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchLanguagePickerSheet.qml")),
                                            {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}});
        m_harness->settle();
        return sheet;
    }
    bool shown(const char *name) const
    {
        // An item that does not exist counts as not shown, just like a hidden one, so a false
        // result does not tell the two apart.
        QQuickItem *item = m_harness->item(QString::fromUtf8(name));
        return item && item->isVisible();
    }

    std::unique_ptr<LanguagePickerModel> m_model;
    // Declared after the model, so it is destroyed first even without TearDown.
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(WatchLanguageSheetTest, ReturnHandsBackTheTypedLanguageAndACellItsKey)
{
    QQuickItem *sheet = show(QStringLiteral("粤语"));
    ASSERT_NE(sheet, nullptr);
    // The signal is declared in QML and has no C++ member to point at, hence the lookup by its
    // text; its argument arrives as a QVariant.
    QSignalSpy answered(sheet, SIGNAL(answered(QVariant)));
    EXPECT_EQ(sheet->size(), QSizeF(720, 620));
    EXPECT_TRUE(shown("languageCommonGrid"));
    EXPECT_TRUE(shown("languageIndex"));
    EXPECT_TRUE(m_harness->require("languageSearchField")->hasActiveFocus()) << "typing goes to the field at once";
    QQuickItem *band = m_harness->require("languageBand-A");
    // Sampled 4 pixels in from the right and top edges of the band, once in each colour scheme.
    EXPECT_EQ(m_harness->pixel(band, QPointF(band->width() - 4, 4)), QColor(0xFA, 0xFB, 0xFC));
    m_harness->setScheme(ColorScheme::dark);
    EXPECT_EQ(m_harness->pixel(band, QPointF(band->width() - 4, 4)), QColor(0x24, 0x24, 0x26));
    // Back to light, so that the steps and pictures below start from the scheme the sheet opened
    // in.
    m_harness->setScheme(ColorScheme::light);
    m_harness->writeVariants(QStringLiteral("watch-language-picker"), {}, {QStringLiteral("zh-Hans")});

    m_harness->click(m_harness->require("languageTab-常用"));
    EXPECT_TRUE(shown("languageBand-常用"));
    EXPECT_FALSE(shown("languageCommonGrid"));
    EXPECT_FALSE(shown("languageIndex"));
    m_harness->writeVariants(QStringLiteral("watch-language-picker-common"), {}, {QStringLiteral("zh-Hans")});

    m_harness->click(m_harness->require("languageSearchField"));
    m_harness->type(QStringLiteral("苗语"));
    m_harness->settle();
    EXPECT_TRUE(shown("languageNoMatch"));
    EXPECT_EQ(m_harness->require("languageNoMatch")->property("text").toString(), QStringLiteral("回车即可使用「苗语」"));
    m_harness->writeVariants(QStringLiteral("watch-language-picker-no-match"), {}, {QStringLiteral("zh-Hans")});
    // No cell has been picked at this point, so the answer can only come from the typed text.
    m_harness->key(Qt::Key_Return);
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.at(0).at(0).toString(), QStringLiteral("苗语"));

    // Clearing empties the query in the model too; otherwise the list would stay filtered by 苗语
    // and the cell clicked below would be missing.
    m_harness->click(m_harness->require("languageSearchClear"));
    EXPECT_EQ(m_model->query(), QString());
    m_harness->click(m_harness->require("languageTab-全部"));
    m_harness->setLanguage(QStringLiteral("en"));
    // The cell is found by its Chinese key although the sheet now shows English labels.
    m_harness->click(m_harness->require("language-英语"));
    // The spy keeps the earlier answer, so this one is the second, at index 1.
    ASSERT_EQ(answered.count(), 2);
    EXPECT_EQ(answered.at(1).at(0).toString(), QStringLiteral("英语")) << "the key, not the label shown";
}

} // namespace
} // namespace quorvel::test
