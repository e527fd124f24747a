// The country picker: its lists, search, sections and recents over a country list from the
// stand-in, the names and flags in the interface languages, and the sheet offscreen.
#include "tests/app/AppEnvironmentFixture.h"
#include "tests/app/harness/ScreenHarness.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/shell/app/AppLoginServices.h"
#include "Quorvel/foundation/components/WatchCountryRegion.h"
#include "Quorvel/features/login/CountryPickerSheetModel.h"
#include "Quorvel/features/login/LoginViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

namespace quorvel::test {
namespace {

// Feeds a scripted country list through the login view model into the picker's sheet model and
// checks what that derives from it: tabs, letter sections, search hits, recents, names and flags.
// load() scripts the answer, runs the load and builds a picker. picker() alone builds a new sheet
// model over the same country state and defaults, which is how a test reopens the sheet. The
// recents pass from one picker to the next through the defaults, and the confirmed country through
// countries(). The last test puts the QML sheet on such a model and walks it from loading through
// failure to a confirmed choice.
const QString kCountriesPath = QStringLiteral("/app/1.0/os_mac/2.3.1/check/countries");

// A list with the cases that matter: equal names, words that are empty or no letter, countries
// of Africa and Oceania, one missing from the built-in table.
const QByteArray kCountries = R"({"state":true,"code":0,"data":{
 "cy":[{"name":"中国","code":86,"ios2":"CN","country":"China","word":"Z"},
       {"name":"日本","code":81,"ios2":"JP","country":"Japan","word":"R"}],
 "all":[{"name":"中国","code":86,"ios2":"CN","country":"China","word":"Z"},
        {"name":"中国香港","code":852,"ios2":"HK","country":"Hong Kong","word":"Z"},
        {"name":"美国","code":1,"ios2":"US","country":"United States","word":"M"},
        {"name":"日本","code":81,"ios2":"JP","country":"Japan","word":"R"},
        {"name":"埃及","code":20,"ios2":"EG","country":"Egypt","word":"a"},
        {"name":"澳大利亚","code":61,"ios2":"AU","country":"Australia","word":" A"},
        {"name":"同名","code":2,"ios2":"XB","country":"Second","word":"T"},
        {"name":"同名","code":1,"ios2":"XA","country":"First","word":"T"},
        {"name":"阿森松岛","code":247,"ios2":"AC","country":"Ascension Island","word":""},
        {"name":"数字","code":3,"ios2":"XC","country":"","word":"1"},
        {"name":"英国","code":44,"ios2":"GB","country":"United Kingdom","word":"Y"}]}})";

// Writes each country as its region code and dialling code, 中国 as "CN86", so one list comparison
// covers both the members and their order.
QStringList ids(const QList<czk::Country> &countries)
{
    QStringList out;
    for (const auto &c : countries)
        out << c.ios2 + QString::number(c.code);
    return out;
}

// Holds the login view model and one picker built on it. The picker refers to the view model's
// countries object, so it must not outlive m_model.
class CountryPickerTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        AppEnvironmentTest::SetUp();
        makeEnvironment();
        m_model = std::make_unique<LoginViewModel>(loginServices(env()), m_clock);
    }
    void TearDown() override
    {
        // The language is set through a static call and not on an object of this fixture, so a
        // test that switched it has to be undone here, or the next one would start in that
        // language.
        czk::AppLanguageBundle::setLanguage(QStringLiteral("zh-Hans"));
        // The picker goes before the view model whose countries it refers to, and both go before
        // the base class takes the environment down.
        m_picker.reset();
        m_model.reset();
        AppEnvironmentTest::TearDown();
    }
    // The answer is scripted before the load runs, as the request takes it when it arrives. The
    // reference returned stays valid until the next call of picker() or load().
    CountryPickerSheetModel &load(const QByteArray &answer = kCountries)
    {
        service().scriptJson(kCountriesPath, answer);
        run(m_model->countries()->loadCountries());
        return picker();
    }
    CountryPickerSheetModel &picker()
    {
        // Replacing the pointer destroys the previous picker, so a reference from an earlier call
        // must not be used after this. The tests below therefore take a new name for each picker.
        m_picker = std::make_unique<CountryPickerSheetModel>(*m_model->countries(), *m_defaults);
        return *m_picker;
    }
    // Reads the current picker without a check, so load() or picker() has to come first.
    QStringList letters() { return m_picker->sectionLetters(); }

    std::unique_ptr<LoginViewModel> m_model;
    std::unique_ptr<CountryPickerSheetModel> m_picker;
};

TEST_F(CountryPickerTest, TabsSectionsAndSearch)
{
    auto &p = load();
    EXPECT_EQ(p.tab(), QStringLiteral("全部"));
    EXPECT_EQ(p.tabs(), (QStringList{"全部", "常用", "亚洲", "欧洲", "美洲"}));
    // The letter comes from the service's word after trimming and upper-casing: "a" of 埃及 and " A"
    // of 澳大利亚 both fall under A. The empty word of 阿森松岛 and the "1" of 数字 are no letter and go to
    // "#".
    EXPECT_EQ(letters(), (QStringList{"A", "M", "R", "T", "Y", "Z", "#"})) << "\"#\" after \"Z\"";
    const auto sections = p.sections();
    EXPECT_EQ(ids(sections[0].items), (QStringList{"EG20", "AU61"})) << "埃及 before 澳大利亚 by code point";
    EXPECT_EQ(ids(sections[3].items), (QStringList{"XB2", "XA1"})) << "equal names keep the service's order";
    // Section 6 is "#", the last of seven. Its two names are also in code point order, 数 before 阿,
    // although the service lists them the other way round.
    EXPECT_EQ(ids(sections[6].items), (QStringList{"XC3", "AC247"}));
    EXPECT_TRUE(p.showTopBlock());

    p.setTab(QStringLiteral("常用"));
    ASSERT_EQ(p.sections().size(), 1);
    EXPECT_EQ(p.sections()[0].letter, QStringLiteral("常用"));
    EXPECT_EQ(ids(p.sections()[0].items), (QStringList{"CN86", "JP81"})) << "the service's order, not sorted";
    EXPECT_FALSE(p.showTopBlock());
    p.setTab(QStringLiteral("亚洲"));
    EXPECT_EQ(ids(p.baseCountries()), (QStringList{"CN86", "HK852", "JP81"}));
    p.setTab(QStringLiteral("欧洲"));
    EXPECT_EQ(ids(p.baseCountries()), (QStringList{"GB44"}));
    p.setTab(QStringLiteral("美洲"));
    EXPECT_EQ(ids(p.baseCountries()), (QStringList{"US1"})) << "Africa, Oceania and unknown codes only under 全部";

    // A query matches the region code, the dialling code, the service's name or the English name,
    // whatever the case, and part of a name is enough. Blanks around it are dropped, but a plus
    // sign is not, so "+86" finds nothing.
    const std::pair<QString, QStringList> searches[] = {
        {QStringLiteral("cn"), {"CN86"}},
        {QStringLiteral(" 86 "), {"CN86"}},
        {QStringLiteral("+86"), {}},
        {QStringLiteral("JAPAN"), {"JP81"}},
        {QStringLiteral("中国"), {"CN86", "HK852"}},
        {QStringLiteral("ascension"), {"AC247"}},
    };
    // 常用 holds just 中国 and 日本, so the hits for 中国香港 and Ascension Island show that a search looks
    // through the whole list and not the tab.
    p.setTab(QStringLiteral("常用"));
    for (const auto &[query, expected] : searches) {
        p.setQuery(query);
        EXPECT_TRUE(p.isSearching());
        EXPECT_EQ(ids(p.baseCountries()), expected) << qPrintable(query);
    }
    p.setQuery(QStringLiteral("jp"));
    EXPECT_EQ(letters(), (QStringList{"R"})) << "a search on 常用 lists letter sections of all countries";
    p.setQuery(QStringLiteral("zzz"));
    EXPECT_TRUE(p.sections().isEmpty());
    p.setQuery(QStringLiteral("  "));
    EXPECT_FALSE(p.isSearching()) << "blanks are no query";
    EXPECT_EQ(p.sections()[0].letter, QStringLiteral("常用"));
}

TEST_F(CountryPickerTest, RecentsAndTheChoice)
{
    auto &p = load();
    const auto all = m_model->countries()->countryList()->all;
    EXPECT_EQ(p.selectedCountry(), czk::Country::defaultCountry());
    // Nothing was selected, so the picker confirms the country it opened with. A recent is stored
    // as region code, dialling code and name joined by hyphens.
    p.confirmSelection();
    EXPECT_EQ(m_defaults->string(CountryPickerSheetModel::kRecent.key()), QStringLiteral("CN-86-中国"))
        << "confirming without a click keeps the country and records it";
    EXPECT_FALSE(m_model->countries()->showCountryPicker());

    auto &second = picker();
    second.selectId(QStringLiteral("JP-81-日本"));
    second.close();
    EXPECT_EQ(m_model->countries()->smsCountry(), czk::Country::defaultCountry()) << "closing drops the choice";
    EXPECT_EQ(second.recentRaw(), QStringLiteral("CN-86-中国"));

    // The eleven countries are confirmed in list order, each in a freshly opened picker. Eight
    // recents are kept, newest first, so the list runs from 英国 back to 日本, and 中国, 中国香港 and 美国
    // have dropped out.
    for (const auto &country : all) {
        auto &next = picker();
        next.select(country);
        next.confirmSelection();
    }
    EXPECT_EQ(m_model->countries()->smsCountry().ios2, QStringLiteral("GB"));
    const QStringList stored = picker().recentRaw().split(QLatin1Char(','));
    EXPECT_EQ(stored.size(), 8);
    EXPECT_EQ(stored.first(), QStringLiteral("GB-44-英国"));
    EXPECT_FALSE(stored.contains(QStringLiteral("CN-86-中国"))) << "the oldest fell out";

    auto &again = picker();
    const QString before = again.recentRaw();
    again.confirmSelection();
    EXPECT_EQ(again.recentRaw(), before) << "the first one again changes nothing";
    // Index 4 is 埃及, which is still among the eight stored ones, so this tests moving an entry
    // rather than adding one.
    again.select(all[4]);
    again.confirmSelection();
    EXPECT_EQ(again.recentRaw().split(QLatin1Char(',')).first(), all[4].id());
    EXPECT_EQ(again.recentRaw().count(all[4].id()), 1) << "moved to the front without a repeat";

    // Empty entries between the commas and an id that matches no country are skipped, and the
    // other two keep their stored order.
    m_defaults->set(CountryPickerSheetModel::kRecent.key(), QStringLiteral(",XX-1-无,JP-81-日本,,CN-86-中国"));
    EXPECT_EQ(ids(picker().recentCountries(all)), (QStringList{"JP81", "CN86"}));
    EXPECT_EQ(m_picker->recentTiles().size(), 2);
}

TEST_F(CountryPickerTest, NamesFlagsAndContinents)
{
    // The region code is in lower case on purpose: the name, flag and continent below must come
    // out as for "JP".
    const czk::Country japan{QStringLiteral("日本"), 81, QStringLiteral("jp"), QStringLiteral("Japan"), QStringLiteral("R")};
    const czk::Country unknown{QStringLiteral("某地"), 9, QStringLiteral("XY"), QStringLiteral("Someplace"), QStringLiteral("M")};
    czk::Country unnamed = unknown;
    unnamed.country.clear();
    const czk::Country taiwan{QStringLiteral("台湾"), 886, QStringLiteral("TW"), QStringLiteral("Taiwan"), QStringLiteral("T")};

    EXPECT_EQ(CountryPickerSheetModel::displayName(japan), QStringLiteral("日本"));
    EXPECT_EQ(CountryPickerSheetModel::displayName(czk::Country::defaultCountry()), QStringLiteral("中国大陆"));
    czk::AppLanguageBundle::setLanguage(QStringLiteral("zh-Hant"));
    EXPECT_EQ(CountryPickerSheetModel::displayName(japan), QStringLiteral("日本"));
    // In Traditional Chinese the picker gives its own form of the name, 俄羅斯, while the region code
    // XY, which has no such form, keeps the service's name as it is.
    EXPECT_EQ(CountryPickerSheetModel::displayName(
                  {QStringLiteral("俄罗斯"), 7, QStringLiteral("RU"), QStringLiteral("Russia"), QStringLiteral("E")}),
              QStringLiteral("俄羅斯"));
    EXPECT_EQ(CountryPickerSheetModel::displayName(taiwan), QStringLiteral("中國台灣"));
    EXPECT_EQ(CountryPickerSheetModel::displayName(unknown), QStringLiteral("某地"));
    czk::AppLanguageBundle::setLanguage(QStringLiteral("en"));
    EXPECT_EQ(CountryPickerSheetModel::displayName(japan), QStringLiteral("Japan"));
    EXPECT_EQ(CountryPickerSheetModel::displayName(czk::Country::defaultCountry()), QStringLiteral("Chinese Mainland"));
    EXPECT_EQ(CountryPickerSheetModel::displayName(unknown), QStringLiteral("Someplace")) << "ICU's bare code is no name";
    // With neither a known region nor an English name, the service's Chinese name is the last
    // resort.
    EXPECT_EQ(CountryPickerSheetModel::displayName(unnamed), QStringLiteral("某地"));

    EXPECT_EQ(CountryPickerSheetModel::flag(japan), QStringLiteral("🇯🇵"));
    EXPECT_EQ(CountryPickerSheetModel::flag(taiwan), QStringLiteral("🇨🇳"));
    // The region code stays XY here, so the flag is decided by the name alone.
    czk::Country named = unknown;
    named.name = QStringLiteral("台湾");
    EXPECT_EQ(CountryPickerSheetModel::flag(named), QStringLiteral("🇨🇳"));
    // A flag needs exactly two letters. Too short, a digit in second place and too long are tried,
    // and all of these get the globe.
    for (const QString &code : {QString(), QStringLiteral("X"), QStringLiteral("X1"), QStringLiteral("ABC")}) {
        czk::Country odd = unknown;
        odd.ios2 = code;
        EXPECT_EQ(CountryPickerSheetModel::flag(odd), QStringLiteral("🌐")) << qPrintable(code);
    }

    EXPECT_EQ(CountryPickerSheetModel::continent(japan), QStringLiteral("亚洲"));
    EXPECT_EQ(CountryPickerSheetModel::continent(unknown), std::nullopt);
    // The built-in table: 149 rows, each name and code once, continents as counted.
    const auto &rows = WatchCountryRegion::all();
    // A hard stop, because row 148 is read below and exists just when there are 149 rows.
    ASSERT_EQ(rows.size(), 149);
    QMap<QString, int> perContinent;
    // Sets drop repeats, so a size equal to the row count proves that no name and no code occurs
    // twice.
    QSet<QString> names, codes;
    for (const auto &row : rows) {
        ++perContinent[row.continent];
        names << row.name;
        codes << row.iso2;
    }
    EXPECT_EQ(names.size(), 149);
    EXPECT_EQ(codes.size(), 149);
    // The five counts add up to the whole table: 49 + 45 + 25 + 23 + 7 = 149.
    EXPECT_EQ(perContinent, (QMap<QString, int>{{"亚洲", 49}, {"欧洲", 45}, {"美洲", 25}, {"非洲", 23}, {"大洋洲", 7}}));
    EXPECT_EQ(WatchCountryRegion::common().size(), 8);
    EXPECT_EQ(WatchCountryRegion::common()[3].flag(), QStringLiteral("🇨🇳"));
    EXPECT_EQ(rows[148].name, QStringLiteral("瓦努阿图"));
    EXPECT_EQ(rows.back().flag(), QStringLiteral("🇻🇺"));
}

TEST_F(CountryPickerTest, TheSheetLoadingFailedAndListed)
{
    // Built without load(), so the sheet opens before there is any answer and shows its loading
    // state. The harness is a local and goes before TearDown resets the picker that the page uses.
    auto &p = picker();
    ScreenHarness h;
    h.load(QUrl(QStringLiteral("qrc:/Quorvel/features/login/CountryPickerSheet.qml")), {{QStringLiteral("model"), QVariant::fromValue(&p)}});
    EXPECT_EQ(h.window()->size(), QSize(720, 620));
    EXPECT_TRUE(h.require(QStringLiteral("countryLoading"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("countryLoadFailed"))->isVisible());
    h.writeVariants(QStringLiteral("CountryPicker-loading"));

    // The single failing answer is used up by this load, so the retry further down meets the good
    // list scripted after it.
    service().script(ScriptedAnswer{"GET", kCountriesPath, {}, 500, {}, {}, {}, {}, false, {}, 1});
    run(m_model->countries()->loadCountries());
    h.settle();
    // Takes the logged warnings out of the harness and pins their number, so an additional warning
    // from the page would show up here.
    EXPECT_EQ(h.takeWarnings().size(), 3) << "the failure's log lines";
    EXPECT_TRUE(h.require(QStringLiteral("countryLoadFailed"))->isVisible());
    EXPECT_FALSE(h.require(QStringLiteral("countryLoading"))->isVisible());
    h.writeVariants(QStringLiteral("CountryPicker-failed"));

    service().scriptJson(kCountriesPath, kCountries);
    h.click(h.require(QStringLiteral("countryRetry")));
    // The button starts the load from QML and gives the test nothing to run to its end, so it
    // waits for the result instead.
    ASSERT_TRUE(waitUntil([&] { return m_model->countries()->hasCountryList(); }));
    h.settle();
    EXPECT_TRUE(h.require(QStringLiteral("countryList"))->isVisible());
    EXPECT_TRUE(h.require(QStringLiteral("countryIndex"))->isVisible());
    QQuickItem *japan = h.require(QStringLiteral("countryTile-JP-81-日本"));
    EXPECT_EQ(japan->height(), 48);
    EXPECT_EQ(h.accessibleName(japan), QStringLiteral("日本 +81"));
    h.writeVariants(QStringLiteral("CountryPicker-list"));

    // A language change rebuilt the tiles.
    japan = h.require(QStringLiteral("countryTile-JP-81-日本"));
    // Unselected: the tile border colour, the name 2 above the code.
    const QQuickItem *lines = japan->property("contentItem").value<QQuickItem *>()->childItems().at(1);
    // The text column is the second child of the tile's content. Its first child is the name and
    // its second the code, and the gap is the code's top less the name's bottom edge.
    const QQuickItem *name = lines->childItems().at(0);
    EXPECT_DOUBLE_EQ(lines->childItems().at(1)->y() - (name->y() + name->height()), 2);
    QStringList plain;
    // Samples a few points across the left edge halfway down the tile. The outermost pixel may be
    // blended with the background, so it is enough that one sample has the pure border colour.
    for (const double x : {0.0, 0.5, 1.0})
        plain << h.pixel(japan, QPointF(x, japan->height() / 2)).name();
    EXPECT_TRUE(plain.contains(QStringLiteral("#e7ecf1"))) << qPrintable(plain.join(' '));
    h.click(japan);
    EXPECT_EQ(p.selectedCountry().ios2, QStringLiteral("JP"));
    QStringList edge;
    for (const double x : {0.0, 0.5, 1.0, 1.5})
        edge << h.pixel(japan, QPointF(x, japan->height() / 2)).name();
    EXPECT_TRUE(edge.contains(QStringLiteral("#2777f8"))) << "the accent border: " << qPrintable(edge.join(' '));
    h.click(h.require(QStringLiteral("countryTab-常用")));
    EXPECT_EQ(p.tab(), QStringLiteral("常用"));
    EXPECT_FALSE(h.require(QStringLiteral("countryIndex"))->isVisible()) << "one section: no index";
    // Unlike closing, confirming hands the choice on to the login's SMS country.
    h.click(h.require(QStringLiteral("countryConfirm")));
    EXPECT_EQ(m_model->countries()->smsCountry().ios2, QStringLiteral("JP"));
}

} // namespace
} // namespace quorvel::test
