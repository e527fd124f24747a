// The country and region table with its section letters and order, the country and region
// picker over real defaults files (tabs, search, sections, recents, free text), the language
// picker (search, free entry) and the release-date panel (grids, paging, picks) on an injected
// today.
#include "tests/app/listen/ListenFixture.h"

#include "Quorvel/features/medialibrary/MediaDatePanelModel.h"
#include "Quorvel/features/medialibrary/CountryRegionPickerModel.h"
#include "Quorvel/features/medialibrary/LanguagePickerModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace quorvel::test {
namespace {

// Keeps the order of the rows, so a test can compare content and order in one joined string.
QStringList namesOf(const QList<CountryRegion> &rows)
{
    QStringList names;
    for (const CountryRegion &row : rows)
        names << row.name;
    return names;
}

TEST(CountryRegionTable, HoldsTheRowsOnceWithTheCommonFirstAndTheirFlags)
{
    const auto &all = CountryRegion::all();
    ASSERT_EQ(all.size(), 149);
    // The common regions are the first eight rows of the table in the same order, not a separate
    // selection.
    EXPECT_EQ(all.mid(0, 8), CountryRegion::common());
    EXPECT_EQ(namesOf(CountryRegion::common()).join(u','), QStringLiteral("中国大陆,中国香港,中国澳门,中国台湾,美国,日本,韩国,新加坡"));
    QSet<QString> names;
    QSet<QString> codes;
    QMap<QString, int> continents;
    for (const CountryRegion &row : all) {
        names.insert(row.name);
        codes.insert(row.iso2);
        // A continent met for the first time starts at 0 in the map, so this counts the rows of
        // each one.
        ++continents[row.continent];
    }
    // As many distinct names and codes as rows means that neither occurs twice.
    EXPECT_EQ(names.size(), 149);
    EXPECT_EQ(codes.size(), 149);
    EXPECT_EQ(continents.value(QStringLiteral("亚洲")), 49);
    EXPECT_EQ(continents.value(QStringLiteral("大洋洲")), 7);
    EXPECT_TRUE(names.contains(QStringLiteral("刚果（金）")));

    // The lookup returns an optional that is dereferenced unchecked, so this name has to stay in
    // the table.
    const CountryRegion taiwan = *countryRegionNamed(QStringLiteral("中国台湾"));
    // The flag comes from flagIso2 where a row has one, which is how rows with distinct iso2 codes
    // can share a flag. The case of the code makes no difference, as the next check shows.
    EXPECT_EQ(taiwan.flag(), CountryRegion::all().front().flag()) << "drawn from CN";
    CountryRegion lower = taiwan;
    lower.flagIso2 = QStringLiteral("cn");
    EXPECT_EQ(lower.flag(), taiwan.flag());
    CountryRegion withoutFlagCode = taiwan;
    // flagIso2 is optional and takes part in the comparison, so a row without it is not equal to
    // the one that has it.
    withoutFlagCode.flagIso2.reset();
    EXPECT_NE(withoutFlagCode, taiwan);
    // Names are matched exactly; a leading blank is not trimmed away.
    EXPECT_FALSE(countryRegionNamed(QStringLiteral(" 中国大陆")).has_value());
}

TEST(CountryRegionTable, SectionLettersGroupingAndOrder)
{
    // The language is shared by the whole process and other tests change it, so the one these
    // letters belong to is set first.
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
    EXPECT_EQ(sectionInitial(QStringLiteral("中国大陆")), QStringLiteral("Z"));
    EXPECT_EQ(sectionInitial(QStringLiteral("美国")), QStringLiteral("M"));
    // A name that yields no Latin letter goes to the # section, and so does an empty one.
    EXPECT_EQ(sectionInitial(QString()), QStringLiteral("#"));
    EXPECT_EQ(sectionInitial(QStringLiteral("Égypte")), QStringLiteral("E")) << "diacritics folded";
    EXPECT_EQ(sectionInitial(QStringLiteral("1号")), QStringLiteral("#")) << "a digit falls back to the raw name";
    EXPECT_EQ(latinInitial(QStringLiteral("中国大陆")), QStringLiteral("Z"));

    EXPECT_TRUE(groupedByInitial(QList<QString>{}).isEmpty());
    // Three of the names begin with M and one with Z, so the M group has to leave out 中国大陆.
    const auto groups = groupedByInitial(QList<QString>{QStringLiteral("美国"), QStringLiteral("中国大陆"),
                                                              QStringLiteral("马来西亚"), QStringLiteral("墨西哥")});
    EXPECT_EQ(groups.value(QStringLiteral("M")), (QList<QString>{QStringLiteral("美国"), QStringLiteral("马来西亚"), QStringLiteral("墨西哥")}))
        << "input order inside a group";
    // The # section goes last, although its character code lies before the letters and a plain
    // string sort would put it first.
    EXPECT_EQ(sortedSectionKeys({QStringLiteral("#"), QStringLiteral("Z"), QStringLiteral("A")}),
              (QStringList{QStringLiteral("A"), QStringLiteral("Z"), QStringLiteral("#")}));

    // Chinese labels: code-point order of the raw names; Latin labels: case-insensitive.
    QList<QString> names{QStringLiteral("美国"), QStringLiteral("马来西亚"), QStringLiteral("墨西哥")};
    // The first characters are U+58A8 for 墨, U+7F8E for 美 and U+9A6C for 马. Sorted by
    // pronunciation (ma, mei, mo) the result would be exactly the reverse.
    sortByLocalizedName(names);
    EXPECT_EQ(names, (QList<QString>{QStringLiteral("墨西哥"), QStringLiteral("美国"), QStringLiteral("马来西亚")}));
    // A case-sensitive comparison would give Alpha, Gamma, beta, since capitals come before small
    // letters.
    QList<QString> latin{QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("Gamma")};
    sortByLocalizedName(latin);
    EXPECT_EQ(latin, (QList<QString>{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Gamma")}));
}

// Each test gets its own defaults file in a temporary directory, so the recents of one test cannot
// reach another. Pickers made in one test share that store, and so one of them sees what an
// earlier one confirmed.
class CountryRegionPickerTest : public ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test goes on with an
        // unusable path.
        ASSERT_TRUE(m_dir.isValid());
        m_store = std::make_unique<platform::UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
    }
    CountryRegionPickerModel picker(const QString &initial = {})
    {
        // The braces build the model directly in the caller's variable, so it is neither copied
        // nor moved. The model is given the fixture's store and must not be used after it.
        return {*m_store, CountryRegionPickerModel::kListenRecentKey, initial};
    }
    // A missing value reads as an empty string, so the tests can compare without checking for
    // presence.
    QString stored() const { return m_store->string(CountryRegionPickerModel::kListenRecentKey).value_or(QString()); }

    // Declared before the store and therefore destroyed after it: the directory still exists while
    // the store goes away.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::UserDefaults> m_store;
};

TEST_F(CountryRegionPickerTest, TabsSearchAndSections)
{
    auto m = picker();
    EXPECT_TRUE(m.showTopBlock());
    EXPECT_EQ(m.filteredRegions().size(), 149);

    // Leaving the tab of all regions also hides the block at the top, even though there is no
    // query.
    m.setTab(QStringLiteral("欧洲"));
    EXPECT_EQ(m.filteredRegions().size(), 45);
    for (const CountryRegion &row : m.filteredRegions())
        EXPECT_EQ(row.continent, QStringLiteral("欧洲"));
    EXPECT_FALSE(m.showTopBlock());

    m.setTab(QStringLiteral("常用"));
    ASSERT_EQ(m.sections().size(), 1);
    // This tab is not split by letters; its one section carries the name of the tab and keeps the
    // order of the table.
    EXPECT_EQ(m.sections()[0].letter, QStringLiteral("常用"));
    EXPECT_EQ(m.sections()[0].items, CountryRegion::common());
    EXPECT_LT(m.sectionLetters().size(), 2) << "no letter index";

    m.setQuery(QStringLiteral("中国"));
    EXPECT_EQ(namesOf(m.filteredRegions()).join(u','), QStringLiteral("中国大陆,中国香港,中国澳门,中国台湾"))
        << "a query ignores the tab";
    // The query is also looked for in the dialling codes, anywhere in the text: +8 finds Japan's
    // +81.
    m.setQuery(QStringLiteral("+8"));
    for (const CountryRegion &row : m.filteredRegions())
        EXPECT_TRUE(row.dial.contains(QStringLiteral("+8"))) << row.name.toStdString();
    EXPECT_TRUE(namesOf(m.filteredRegions()).contains(QStringLiteral("日本")));
    // Blanks around the query are dropped and case is ignored, so this asks for section R, where
    // 日本 (ri) belongs.
    m.setQuery(QStringLiteral(" r "));
    EXPECT_TRUE(namesOf(m.filteredRegions()).contains(QStringLiteral("日本"))) << "a letter lists its section";
    ASSERT_EQ(m.sections().size(), 1);
    EXPECT_EQ(m.sections()[0].letter, QStringLiteral("R"));

    m.setQuery(QStringLiteral("火星"));
    EXPECT_TRUE(m.noMatch());
    EXPECT_TRUE(m.sectionLetters().isEmpty());

    // Both the tab and the query have to be back to neutral for the top block to return.
    m.setQuery(QStringLiteral("  "));
    m.setTab(QStringLiteral("全部"));
    EXPECT_TRUE(m.showTopBlock()) << "blanks count as no query";
    const QStringList letters = m.sectionLetters();
    // Sorting the letters again must change nothing, which proves their order without listing them
    // all.
    EXPECT_EQ(letters, sortedSectionKeys(letters));
    EXPECT_EQ(letters.first(), QStringLiteral("A"));
}

TEST_F(CountryRegionPickerTest, ConfirmingKeepsTheRecentsNewestFirst)
{
    // The recents are stored as one string of names joined by commas, newest first.
    m_store->set(CountryRegionPickerModel::kListenRecentKey, QStringLiteral("美国,日本,韩国"));
    auto m = picker();
    EXPECT_EQ(namesOf(m.recentRegions()).join(u','), QStringLiteral("美国,日本,韩国"));
    m.selectName(QStringLiteral("日本"));
    EXPECT_EQ(stored(), QStringLiteral("美国,日本,韩国")) << "marking stores nothing";
    EXPECT_EQ(m.confirmSelection(), QStringLiteral("日本"));
    // The chosen name moves from second place to the front and is not entered twice.
    EXPECT_EQ(stored(), QStringLiteral("日本,美国,韩国"));
    EXPECT_EQ(m.confirmSelection(), QStringLiteral("日本"));
    EXPECT_EQ(stored(), QStringLiteral("日本,美国,韩国")) << "the first again changes nothing";

    // Eight names fill the list. Confirming a ninth puts it in front and pushes out the last one,
    // 瑞士.
    m_store->set(CountryRegionPickerModel::kListenRecentKey,
                 QStringLiteral("英国,法国,德国,意大利,西班牙,荷兰,比利时,瑞士"));
    // A name passed in at the start already counts as selected, so it can be confirmed without
    // selectName().
    auto ninth = picker(QStringLiteral("泰国"));
    ninth.confirmSelection();
    EXPECT_EQ(stored(), QStringLiteral("泰国,英国,法国,德国,意大利,西班牙,荷兰,比利时"));

    // A free text stays marked, shows no row and comes back unchanged.
    auto typed = picker(QStringLiteral("火星,北"));
    // The text matches no row of the table, yet it can be confirmed: having a selected row and
    // having something to confirm are separate questions.
    EXPECT_FALSE(typed.hasSelectedRow());
    EXPECT_TRUE(typed.canConfirm());
    EXPECT_EQ(typed.confirmSelection(), QStringLiteral("火星,北"));
    // The text takes one of the eight places despite its comma and pushes out 比利时. The seven names
    // from 泰国 to 荷兰 remain and are in the table.
    EXPECT_EQ(typed.recentRegions().size(), 7) << "names not in the table are not shown";

    auto empty = picker();
    EXPECT_FALSE(empty.canConfirm());
    const QString before = stored();
    // Confirming without a selection returns an empty string and must not add an empty entry to
    // the recents.
    EXPECT_EQ(empty.confirmSelection(), QString());
    EXPECT_EQ(stored(), before);

    m_store->set(CountryRegionPickerModel::kListenRecentKey, QVariantList{QStringLiteral("美国")});
    EXPECT_TRUE(picker().recentRegions().isEmpty()) << "another kind of value reads as none";
}

TEST_F(ListenTest, LanguagePickerSearchAndFreeEntry)
{
    // Fixes the total that the count of 35 below depends on.
    ASSERT_EQ(languageOptions().size(), 40);
    LanguagePickerModel m(QStringLiteral("粤语"));
    EXPECT_TRUE(m.showCommonBlock());
    m.setQuery(QStringLiteral("语"));
    const QStringList found = m.filteredLanguages();
    // These five labels do not contain the character searched for, so 40 options less 5 leave 35.
    for (const char *hidden : {"普通话", "客家话", "中文", "纯音乐", "其他"})
        EXPECT_FALSE(found.contains(QString::fromUtf8(hidden))) << hidden;
    EXPECT_EQ(found.size(), 35);

    struct Case {
        const char *query;
        const char *answer;
    };
    // 苗语 is not listed and is taken as typed. 粤 is not completed to 粤语, although that would match.
    // Surrounding blanks are dropped, and a query of blanks gives nothing.
    const Case cases[] = {{"苗语", "苗语"}, {"粤", "粤"}, {" 粤语 ", "粤语"}, {"  ", ""}};
    for (const Case &c : cases) {
        m.setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(m.submitQuery(), QString::fromUtf8(c.answer)) << c.query;
    }
    m.setQuery(QStringLiteral("苗语"));
    EXPECT_TRUE(m.noMatch());
    EXPECT_EQ(m.freeEntryHint(), QStringLiteral("回车即可使用「苗语」"));

    // The query is emptied first, so that the tab alone decides which sections are shown.
    m.setQuery({});
    m.setTab(QStringLiteral("常用"));
    ASSERT_EQ(m.sections().size(), 1);
    EXPECT_EQ(m.sections()[0].items, commonLanguageOptions());

    // The language applies to the whole process, which is why the default is set again at the end.
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    m.setQuery(QStringLiteral("Cantonese"));
    EXPECT_EQ(m.submitQuery(), QStringLiteral("粤语")) << "a listed label gives its key";
    czk::AppLanguageBundle::setLanguage(czk::AppLanguageBundle::defaultLanguage);
}

TEST(MediaDatePanel, DaysOfSixWeeksFromSundayAndTheirMarks)
{
    // Today is passed in as a function, so the marks and quick picks do not depend on the day the
    // tests run.
    const auto today = [] { return QDate(2025, 3, 12); };
    struct Case {
        QDate opened;
        QDate first;
        QDate last;
    };
    // 1 March 2025 is a Saturday, so its grid starts six days earlier, on 23 February, and ends 41
    // days after that, on 5 April. February 2026 starts on a Sunday and fills exactly four weeks,
    // yet six are still shown, up to 14 March.
    const Case cases[] = {
        {QDate(2025, 3, 12), QDate(2025, 2, 23), QDate(2025, 4, 5)},
        {QDate(2026, 2, 9), QDate(2026, 2, 1), QDate(2026, 3, 14)},
        {QDate(2025, 5, 15), QDate(2025, 4, 27), QDate(2025, 6, 7)},
        {QDate(2025, 6, 30), QDate(2025, 6, 1), QDate(2025, 7, 12)},
    };
    for (const Case &c : cases) {
        MediaDatePanelModel panel(c.opened, today);
        const QList<QDate> days = panel.gridDays();
        ASSERT_EQ(days.size(), 42);
        EXPECT_EQ(days.front(), c.first);
        EXPECT_EQ(days.back(), c.last);
    }
    // Despite the name, a page spans twenty years and starts at a multiple of 20: 2039 − 2039 % 20
    // = 2020, while 2040 starts the next one.
    for (const auto &[year, page] : {std::pair{2026, 2020}, {2039, 2020}, {2040, 2040}, {2019, 2000}})
        EXPECT_EQ(MediaDatePanelModel(QDate(year, 6, 1), today).decadeStart(), page) << year;
    MediaDatePanelModel panel(QDate(2025, 3, 12), today);
    const QVariantList cells = panel.days();
    // Cell 0 is 23 February, which fills the first week but lies outside March.
    EXPECT_FALSE(cells[0].toMap().value("inMonth").toBool());
    // Counted from 23 February, six cells lead to 1 March and eleven more to the 12th, which makes
    // 17.
    EXPECT_TRUE(cells[17].toMap().value("selected").toBool()) << "12 March";
    EXPECT_EQ(panel.yearTitle(), QStringLiteral("2025年"));
    EXPECT_EQ(panel.monthTitle(), QStringLiteral("3月"));
    EXPECT_EQ(panel.weekdays().front(), QStringLiteral("日"));
    // In English the titles, months and weekdays follow the interface, announced as it changes.
    QSignalSpy changed(&panel, &MediaDatePanelModel::changed);
    UiLanguage::shared().setLanguage(QStringLiteral("en"));
    // The number of announcements is left open; what matters is that a change of language is
    // announced at all.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(panel.yearTitle(), QStringLiteral("2025"));
    EXPECT_EQ(panel.monthTitle(), QStringLiteral("March"));
    EXPECT_EQ(panel.weekdays(), (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(panel.months().front().toMap().value("text").toString(), QStringLiteral("Jan"));
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(panel.monthTitle(), QStringLiteral("3月"));
    // The shared interface language is set back, so tests that run later do not inherit this one.
    UiLanguage::shared().setLanguage(QStringLiteral("zh-Hans"));
}

TEST(MediaDatePanel, PagingPicksAndQuickPicks)
{
    MediaDatePanelModel panel(QDate(2025, 3, 12), [] { return QDate(2025, 3, 12); });
    // The spy shows whether a step wrote a date or only changed what the panel displays.
    QSignalSpy picked(&panel, &MediaDatePanelModel::datePicked);

    panel.toggleYearMode();
    EXPECT_EQ(panel.yearTitle(), QStringLiteral("2020-2039"));
    // In year mode a step moves a whole page of twenty years, not a single year.
    panel.goPrevious();
    EXPECT_EQ(panel.yearTitle(), QStringLiteral("2000-2019"));
    EXPECT_FALSE(panel.years().first().toMap().value("current").toBool()) << "the page lacks the year shown";
    // The first step returns from 2000 to 2020, the second goes on to 2040.
    panel.goNext();
    panel.goNext();
    EXPECT_EQ(panel.yearTitle(), QStringLiteral("2040-2059"));
    panel.pickYear(2041);
    EXPECT_EQ(panel.mode(), MediaDatePanelModel::Mode::day) << "straight back to the days";
    // Only the year changes; the month stays March. The visible month is stored as its first day.
    EXPECT_EQ(panel.visibleMonth(), QDate(2041, 3, 1));
    panel.toggleMonthMode();
    panel.pickMonth(7);
    EXPECT_EQ(panel.visibleMonth(), QDate(2041, 7, 1));
    EXPECT_EQ(picked.count(), 0) << "month and year picks leave the date";
    EXPECT_EQ(panel.date(), QDate(2025, 3, 12));

    // A greyed day of the next month writes it and turns the grid.
    MediaDatePanelModel days(QDate(2025, 3, 12), [] { return QDate(2025, 3, 12); });
    QSignalSpy written(&days, &MediaDatePanelModel::datePicked);
    // Index 41 is the last cell of the March grid: 23 February plus 41 days is 5 April.
    days.selectDay(41);
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.last().at(0).toDate(), QDate(2025, 4, 5));
    EXPECT_EQ(days.visibleMonth(), QDate(2025, 4, 1));
    // The grid now shows April and starts on Sunday, 30 March, so index 10 is 9 April and no turn
    // is needed.
    days.selectDay(10);
    EXPECT_EQ(days.visibleMonth(), QDate(2025, 4, 1)) << "a day of the month shown leaves the grid";

    // A month paged back across a year keeps the year page.
    MediaDatePanelModel january(QDate(2020, 1, 15), [] { return QDate(2025, 3, 12); });
    january.goPrevious();
    EXPECT_EQ(january.visibleMonth(), QDate(2019, 12, 1));
    // 2019 belongs to the page from 2000, but paging by month does not move the year page, which
    // still starts at 2020.
    january.toggleYearMode();
    EXPECT_EQ(january.yearTitle(), QStringLiteral("2020-2039"));

    struct Quick {
        const char *kind;
        QDate written;
    };
    const Quick quick[] = {{"today", QDate(2025, 3, 12)},
                           {"yesterday", QDate(2025, 3, 11)},
                           {"month", QDate(2025, 3, 1)},
                           {"year", QDate(2025, 1, 1)}};
    for (const Quick &q : quick) {
        // The panel starts far from today and in year mode, so the date, the visible month and the
        // mode all have to change for the checks to pass.
        MediaDatePanelModel p(QDate(2010, 6, 1), [] { return QDate(2025, 3, 12); });
        p.toggleYearMode();
        p.quickPick(QString::fromUtf8(q.kind));
        EXPECT_EQ(p.date(), q.written) << q.kind;
        EXPECT_EQ(p.visibleMonth(), MediaDatePanelModel::firstDayOfMonth(q.written));
        EXPECT_EQ(p.mode(), MediaDatePanelModel::Mode::day);
    }
    // The day before the first of a month is the last of the one before, leap days included.
    for (const auto &[today, yesterday] : {std::pair{QDate(2025, 3, 1), QDate(2025, 2, 28)},
                                           {QDate(2024, 3, 1), QDate(2024, 2, 29)},
                                           {QDate(2025, 1, 1), QDate(2024, 12, 31)}}) {
        // The name is captured with an initialiser because C++17 does not let a lambda capture a
        // structured binding directly.
        MediaDatePanelModel p(QDate(2010, 6, 1), [today = today] { return today; });
        p.quickPick(QStringLiteral("yesterday"));
        EXPECT_EQ(p.date(), yesterday) << today.toString(Qt::ISODate).toStdString();
        // A quick pick takes the year page along as well: from 2010, on the page from 2000, to
        // 2024 or 2025, on the page from 2020.
        EXPECT_EQ(p.decadeStart(), MediaDatePanelModel::yearPage(yesterday.year()));
    }
}

} // namespace
} // namespace quorvel::test
