// The video library's country and region picker: its tabs and search over the built-in table, its
// recents in a real defaults file under the library's own key, a free text it was opened with,
// and the sheet offscreen (its bands in the library's shade, the footer, confirming).
#include "Quorvel/features/medialibrary/CountryRegionPickerModel.h"
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// Tests the country and region picker at two levels: the model by itself, then the sheet drawn
// over it and worked by mouse and keyboard. Both use one fixture with a defaults file in a
// temporary folder, where the recents lie under the library's key as names joined by commas,
// newest first. A choice is only marked at first; confirming it returns the name and writes the
// recents. The sheet tests follow an action through to the model, the sheet's answered signal and
// the stored text.
QStringList namesOf(const QList<CountryRegion> &rows)
{
    QStringList names;
    for (const CountryRegion &row : rows)
        names << row.name;
    return names;
}

// The folder is declared above the store so that it is made first and removed last, and the
// store's file has a place for as long as the store lives.
class WatchCountryRegionPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is a setting of the whole process, and the tests compare names and labels
        // as Chinese text, so one left by another test would break them.
        czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
        ASSERT_TRUE(m_dir.isValid());
        m_store = openStore();
    }
    std::unique_ptr<platform::UserDefaults> openStore() const
    {
        return std::make_unique<platform::UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
    }
    // The model works on the fixture's store, so stored() sees at once what a confirm writes. An
    // empty initial text means that nothing is chosen.
    std::unique_ptr<CountryRegionPickerModel> picker(const QString &initial = {}) const
    {
        return std::make_unique<CountryRegionPickerModel>(*m_store, CountryRegionPickerModel::kWatchRecentKey, initial);
    }
    // A key that was never written reads as empty text, the same as an empty list of recents.
    QString stored() const { return m_store->string(CountryRegionPickerModel::kWatchRecentKey).value_or(QString()); }

    QTemporaryDir m_dir;
    std::unique_ptr<platform::UserDefaults> m_store;
};

TEST_F(WatchCountryRegionPickerTest, TabsListTheirContinentsAndAQueryIgnoresThem)
{
    auto m = picker();
    struct Tab {
        const char *tab;
        int rows;
        int common;
    };
    // The three continents add up to 49 + 45 + 25 = 119 of the 149 rows, so at least 30 rows
    // appear under none of them. The common ones do add up: 7 + 0 + 1 = 8.
    const Tab tabs[] = {{"全部", 149, 8}, {"亚洲", 49, 7}, {"欧洲", 45, 0}, {"美洲", 25, 1}};
    for (const Tab &t : tabs) {
        m->setTab(QString::fromUtf8(t.tab));
        const QList<CountryRegion> rows = m->filteredRegions();
        EXPECT_EQ(rows.size(), t.rows) << t.tab;
        int common = 0;
        for (const CountryRegion &row : rows)
            common += CountryRegion::common().contains(row);
        EXPECT_EQ(common, t.common) << t.tab;
        // Only the tab of all regions has 149 rows, so the count stands for that tab: the top
        // block shows there and not on a continent's tab.
        EXPECT_EQ(m->showTopBlock(), t.rows == 149) << t.tab;
        EXPECT_GE(m->sectionLetters().size(), 2) << t.tab;
    }

    m->setTab(QStringLiteral("常用"));
    ASSERT_EQ(m->sections().size(), 1);
    EXPECT_EQ(m->sections()[0].letter, QStringLiteral("常用"));
    EXPECT_EQ(m->sections()[0].items, CountryRegion::common()) << "in table order, unsorted";

    struct Query {
        const char *query;
        const char *names;
    };
    // The tab of common regions is still set while these run. "+1" finds six regions in the
    // Americas, where only one common region lies, so the tab is ignored. "86" is found anywhere
    // in a dialling code, as in 886 and 386, whereas "+1" needs the plus sign and so passes over
    // +81. Blanks around a name are dropped.
    const Query queries[] = {
        {"86", "中国大陆,中国台湾,斯洛文尼亚"},
        {"+1", "美国,加拿大,多米尼加,牙买加,特立尼达和多巴哥,波多黎各"},
        {" 中国 ", "中国大陆,中国香港,中国澳门,中国台湾"},
        {"火星", ""},
    };
    for (const Query &q : queries) {
        m->setQuery(QString::fromUtf8(q.query));
        EXPECT_EQ(namesOf(m->filteredRegions()).join(u','), QString::fromUtf8(q.names)) << q.query;
        EXPECT_FALSE(m->showTopBlock()) << q.query;
    }
    // Still about the last query of the loop, the one without a match.
    EXPECT_TRUE(m->noMatch());
    EXPECT_TRUE(m->sectionLetters().isEmpty()) << "no sections, no index";

    m->setTab(QStringLiteral("全部"));
    m->setQuery(QStringLiteral(" \t"));
    EXPECT_TRUE(m->showTopBlock()) << "blanks are no query";
    const QStringList letters = m->sectionLetters();
    // Sorting the letters again changes nothing, so the index is already in the order of its
    // sections.
    EXPECT_EQ(letters, sortedSectionKeys(letters));
}

TEST_F(WatchCountryRegionPickerTest, ConfirmingKeepsTheLibrarysRecentsNewestFirstInTheFile)
{
    m_store->set(CountryRegionPickerModel::kWatchRecentKey, QStringLiteral("美国,日本,韩国"));
    m_store->set(CountryRegionPickerModel::kListenRecentKey, QStringLiteral("英国"));
    auto m = picker();
    EXPECT_EQ(namesOf(m->recentRegions()).join(u','), QStringLiteral("美国,日本,韩国"));
    m->selectName(QStringLiteral("日本"));
    EXPECT_EQ(stored(), QStringLiteral("美国,日本,韩国")) << "marking stores nothing";
    EXPECT_EQ(m->confirmSelection(), QStringLiteral("日本"));
    // The next step reads the file through a second store, which sees only what has reached the
    // disk.
    m_store->flush();
    {
        platform::UserDefaults reread(m_store->filePath());
        // The chosen region was second and moves to the front; it is not entered twice.
        EXPECT_EQ(reread.string(CountryRegionPickerModel::kWatchRecentKey), QStringLiteral("日本,美国,韩国"));
        EXPECT_EQ(reread.string(CountryRegionPickerModel::kListenRecentKey), QStringLiteral("英国")) << "the audio library's own";
    }

    // Eight names fill the list. Confirming a ninth puts it first and pushes out the last one, 瑞士.
    m_store->set(CountryRegionPickerModel::kWatchRecentKey, QStringLiteral("英国,法国,德国,意大利,西班牙,荷兰,比利时,瑞士"));
    picker(QStringLiteral("泰国"))->confirmSelection();
    EXPECT_EQ(stored(), QStringLiteral("泰国,英国,法国,德国,意大利,西班牙,荷兰,比利时")) << "a ninth drops the oldest";

    // A country text the entry already had: nothing marked in the table, yet it confirms.
    auto typed = picker(QStringLiteral("火星"));
    // The text matches no row of the table, but it is still the current choice, so confirming is
    // possible and gives it back unchanged.
    EXPECT_FALSE(typed->hasSelectedRow());
    EXPECT_TRUE(typed->canConfirm());
    EXPECT_EQ(typed->confirmSelection(), QStringLiteral("火星"));
    EXPECT_TRUE(stored().startsWith(QStringLiteral("火星,泰国,")));
    // The file has the free text first, but the recents shown are rows of the table, so a name
    // without a row is left out and the next one leads.
    EXPECT_EQ(namesOf(typed->recentRegions()).first(), QStringLiteral("泰国")) << "passed over when shown";

    auto none = picker();
    EXPECT_FALSE(none->canConfirm());
    // Confirming with nothing chosen must neither add an empty name nor reorder the list, so the
    // stored text is compared whole.
    const QString before = stored();
    EXPECT_EQ(none->confirmSelection(), QString());
    EXPECT_EQ(stored(), before);
}

class WatchCountryRegionSheetTest : public WatchCountryRegionPickerTest {
protected:
    // The sheet in the harness uses the model, so the harness goes first. Both go before the base
    // fixture's store, on which the model works.
    void TearDown() override
    {
        m_harness.reset();
        m_model.reset();
    }
    QQuickItem *show(const QString &initial)
    {
        m_model = picker(initial);
        m_harness = std::make_unique<ScreenHarness>();
        QQuickItem *sheet = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/watch/WatchCountryRegionPickerSheet.qml")),
                                            {{QStringLiteral("model"), QVariant::fromValue(m_model.get())}});
        m_harness->settle();
        return sheet;
    }
    // False for an item that is missing as well as for one that is hidden. Where an item has to
    // exist, the tests fetch it with require().
    bool shown(const char *name) const
    {
        QQuickItem *item = m_harness->item(QString::fromUtf8(name));
        return item && item->isVisible();
    }

    std::unique_ptr<CountryRegionPickerModel> m_model;
    std::unique_ptr<ScreenHarness> m_harness;
};

TEST_F(WatchCountryRegionSheetTest, AFreeTextShowsNothingChosenAndConfirmsAsItIs)
{
    m_store->set(CountryRegionPickerModel::kWatchRecentKey, QStringLiteral("美国,日本,韩国"));
    QQuickItem *sheet = show(QStringLiteral("火星"));
    ASSERT_NE(sheet, nullptr);
    // The signal is declared in QML and has no C++ member to point to, so the spy finds it by its
    // signature as text.
    QSignalSpy answered(sheet, SIGNAL(answered(QVariant)));
    EXPECT_EQ(sheet->size(), QSizeF(720, 620));
    EXPECT_TRUE(shown("countryNothingChosen"));
    EXPECT_EQ(m_harness->require("countryNothingChosen")->property("text").toString(), QStringLiteral("未选择"));
    EXPECT_FALSE(shown("countrySelectedName"));
    // Nothing is marked in the table and the footer says so, yet the free text can be confirmed.
    EXPECT_TRUE(m_harness->require("countryConfirm")->isEnabled());
    EXPECT_TRUE(shown("countryRecent-日本"));

    // The bands in the video library's shade.
    QQuickItem *band = m_harness->require("countryBand-A");
    EXPECT_EQ(m_harness->pixel(band, QPointF(band->width() - 4, 4)), QColor(0xFA, 0xFB, 0xFC));
    m_harness->setScheme(ColorScheme::dark);
    EXPECT_EQ(m_harness->pixel(band, QPointF(band->width() - 4, 4)), QColor(0x24, 0x24, 0x26));
    m_harness->setScheme(ColorScheme::light);
    m_harness->writeVariants(QStringLiteral("watch-country-picker-free-text"), {}, {QStringLiteral("zh-Hans")});

    m_harness->click(m_harness->require("countryConfirm"));
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.at(0).at(0).toString(), QStringLiteral("火星"));
    // The free text goes to the front of the recents although the table has no row for it.
    EXPECT_EQ(stored(), QStringLiteral("火星,美国,日本,韩国"));
}

TEST_F(WatchCountryRegionSheetTest, ACardMarksTheRowAndOnlyTheConfirmAnswers)
{
    QQuickItem *sheet = show(QString());
    ASSERT_NE(sheet, nullptr);
    QSignalSpy answered(sheet, SIGNAL(answered(QVariant)));
    QSignalSpy cancelled(sheet, SIGNAL(cancelled()));
    QQuickItem *confirm = m_harness->require("countryConfirm");
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_DOUBLE_EQ(confirm->opacity(), 0.5);
    EXPECT_FALSE(shown("countryRecentChips")) << "no recents yet";

    // An unmarked card: outlined in the palette's border colour, its name 1 above its code.
    QQuickItem *japan = m_harness->require("countryTile-日本");
    // Depends on how the card is built: the second child of its content holds the two lines of
    // text, the name first and the code below it. Another child put before them would shift these
    // indexes.
    const QQuickItem *lines = japan->property("contentItem").value<QQuickItem *>()->childItems().at(1);
    const QQuickItem *name = lines->childItems().at(0);
    // The top of the code less the bottom of the name, which is the gap between the two lines.
    EXPECT_DOUBLE_EQ(lines->childItems().at(1)->y() - (name->y() + name->height()), 1);
    for (const auto &[scheme, outline] : {std::pair{ColorScheme::light, "#e8ecf0"}, std::pair{ColorScheme::dark, "#3a3a3c"}}) {
        m_harness->setScheme(scheme);
        QStringList edge;
        // Three points half a pixel apart are read at the left edge, at half the card's height,
        // and one of them in the border's colour is enough, so the test does not hang on which
        // pixel the thin outline falls on.
        for (const double x : {0.0, 0.5, 1.0})
            edge << m_harness->pixel(japan, QPointF(x, japan->height() / 2)).name();
        EXPECT_TRUE(edge.contains(QString::fromLatin1(outline))) << qPrintable(edge.join(' '));
    }
    m_harness->setScheme(ColorScheme::light);

    m_harness->click(japan);
    EXPECT_EQ(m_model->selectedName(), QStringLiteral("日本"));
    // A click on a card only marks it; the sheet gives no answer before the confirm button is
    // pressed.
    EXPECT_EQ(answered.count(), 0);
    EXPECT_TRUE(shown("countrySelectedName"));
    EXPECT_EQ(ScreenHarness::accessibleName(m_harness->require("countrySelection")), QStringLiteral("已选：日本 +81"));
    EXPECT_DOUBLE_EQ(confirm->opacity(), 1);

    m_harness->click(m_harness->require("countryTab-欧洲"));
    m_harness->writeVariants(QStringLiteral("watch-country-picker-europe"), {}, {QStringLiteral("zh-Hans")});
    m_harness->click(m_harness->require("countryTab-全部"));
    m_harness->writeVariants(QStringLiteral("watch-country-picker"), {}, {QStringLiteral("zh-Hans")});

    m_harness->click(confirm);
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.at(0).at(0).toString(), QStringLiteral("日本"));
    EXPECT_EQ(stored(), QStringLiteral("日本"));
    // The sheet is still loaded after its answer, so closing it can be tried as well: it reports a
    // cancel and does not answer a second time.
    m_harness->click(m_harness->require("countryPickerClose"));
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(answered.count(), 1);
}

TEST_F(WatchCountryRegionSheetTest, TheKeyboardReachesTabsCardsAndTheConfirm)
{
    QQuickItem *sheet = show(QString());
    ASSERT_NE(sheet, nullptr);
    QSignalSpy answered(sheet, SIGNAL(answered(QVariant)));
    // Gives an empty name when no item has the focus, so a comparison then fails with a readable
    // text.
    const auto focused = [&] {
        QQuickItem *item = m_harness->window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    EXPECT_EQ(focused(), QStringLiteral("countrySearchField"));
    m_harness->key(Qt::Key_Tab);
    m_harness->key(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("countryTab-常用"));
    m_harness->key(Qt::Key_Space);
    m_harness->settle();
    EXPECT_EQ(m_model->tab(), QStringLiteral("常用"));
    m_harness->key(Qt::Key_Tab);
    // The number of steps is limited, so a card that cannot be reached ends in a failed
    // expectation and not in an endless loop.
    for (int n = 0; n < 8 && !focused().startsWith(QStringLiteral("countryTile-")); ++n)
        m_harness->key(Qt::Key_Tab);
    EXPECT_EQ(focused(), QStringLiteral("countryTile-中国大陆"));
    m_harness->key(Qt::Key_Space);
    m_harness->settle();
    EXPECT_EQ(m_model->selectedName(), QStringLiteral("中国大陆"));
    for (int n = 0; n < 40 && focused() != QStringLiteral("countryConfirm"); ++n)
        m_harness->key(Qt::Key_Tab);
    // Asserted before the key is pressed, since Space would otherwise act on whatever item has the
    // focus.
    ASSERT_EQ(focused(), QStringLiteral("countryConfirm"));
    m_harness->key(Qt::Key_Space);
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.at(0).at(0).toString(), QStringLiteral("中国大陆"));
}

} // namespace
} // namespace quorvel::test
