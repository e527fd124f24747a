/*
 * Turns the country list held by the login model into tabs, lettered sections and tiles, and
 * carries the choice back. baseCountries picks countries by search or tab, sections groups and
 * sorts them, and tiles makes the maps for QML. These results are not cached: the getters compute
 * them afresh, and contentChanged tells QML to read again. A selection stays in m_selected until
 * confirmSelection writes it to the recents and the login model. That model is held by a QPointer,
 * so methods check it before use.
 */
#include "Quorvel/features/login/CountryPickerSheetModel.h"

#include "CoreZarnKit/api/Endpoint.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/WatchCountryRegion.h"
#include "Quorvel/features/login/LoginCountries.h"
#include "Quorvel/features/login/LoginViewModel.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QHash>

#include <algorithm>

namespace quorvel {

namespace {

// Distance from a capital letter to its regional indicator symbol: 'A' is 65, and 65 + 127397 =
// 127462, which is U+1F1E6.
constexpr char32_t kRegionalIndicatorOffset = 127397;
constexpr char32_t kGlobe = 0x1F310;
// "#" sorts as this text, after "Z".
const QString kHashSortKey = QStringLiteral("Z~");

QString sectionKey(const czk::Country &country)
{
    const QString word = country.word.trimmed();
    if (word.isEmpty())
        return QStringLiteral("#");
    // Taken as a whole code point, so that a letter outside the basic plane is not cut into half a
    // surrogate pair.
    const char32_t first = word.toUcs4().first();
    if (!QChar::isLetter(first))
        return QStringLiteral("#");
    return QString::fromUcs4(&first, 1).toUpper();
}

QString sortKey(const QString &letter)
{
    // By code point "#" (35) would come before "A" (65), so it is swapped for its sort key; other
    // headings sort as themselves.
    return letter == QLatin1String("#") ? kHashSortKey : letter;
}

QString icuRegionName(const QString &region, const QString &language)
{
    // ICU's own locale form has underscores: "zh-Hant" becomes "zh_Hant".
    const icu::Locale displayLocale(QString(language).replace(QLatin1Char('-'), QLatin1Char('_')).toUtf8().constData());
    const icu::Locale regionLocale("", region.toUtf8().constData());
    icu::UnicodeString name;
    regionLocale.getDisplayCountry(displayLocale, name);
    // Both sides are 16-bit UTF-16 units, so the buffer can be read as QChar. The length is passed
    // because getBuffer() does not promise a terminating null; QString makes its own copy.
    QString text = QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    // ICU answers the bare code when it has no name.
    if (text == region)
        return {};
    return text;
}

} // namespace

CountryPickerSheetModel::CountryPickerSheetModel(LoginCountries &model, platform::UserDefaults &defaults,
                                                 QObject *parent)
    : QObject(parent), m_model(&model), m_defaults(defaults), m_selected(model.smsCountry())
{
    connect(&model, &LoginCountries::countryListChanged, this, &CountryPickerSheetModel::contentChanged);
    connect(&model, &LoginCountries::countryLoadFailedChanged, this, &CountryPickerSheetModel::contentChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &CountryPickerSheetModel::contentChanged);
    // The selected country's name depends on the language too, and its properties listen to
    // selectionChanged, not to contentChanged.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &CountryPickerSheetModel::selectionChanged);
}

QString CountryPickerSheetModel::displayName(const czk::Country &country)
{
    static const QHash<QString, QString> fixed{{QStringLiteral("CN"), QStringLiteral("中国大陆")},
                                               {QStringLiteral("HK"), QStringLiteral("中国香港")},
                                               {QStringLiteral("MO"), QStringLiteral("中国澳门")},
                                               {QStringLiteral("TW"), QStringLiteral("中国台湾")}};
    const QString region = country.ios2.toUpper();
    // The fixed names come before the language test, so "HK" gives the localized "中国香港" even in
    // Simplified Chinese, whatever name the entry itself carries.
    if (const auto it = fixed.find(region); it != fixed.end())
        return czk::AppLanguageBundle::localized(*it);
    const QString language = czk::AppLanguageBundle::currentLanguage();
    if (language == QLatin1String("zh-Hans"))
        return country.name;
    if (!region.isEmpty()) {
        const QString system = icuRegionName(region, language);
        if (!system.isEmpty())
            return system;
    }
    if (language == QLatin1String("en") && !country.country.isEmpty())
        return country.country;
    return country.name;
}

QString CountryPickerSheetModel::flag(const czk::Country &country)
{
    QString code = country.ios2.toUpper();
    // The name is tested as well, so an entry with this name gets the same flag whatever its code
    // is.
    if (code == QLatin1String("TW") || country.name == QStringLiteral("台湾"))
        code = QStringLiteral("CN");
    const QList<uint> scalars = code.toUcs4();
    if (scalars.size() == 2) {
        QString symbols;
        int count = 0;
        for (const uint scalar : scalars) {
            if (scalar < 'A' || scalar > 'Z')
                continue;
            // For "CN", 67 and 78 become 127464 and 127475 (U+1F1E8 and U+1F1F3), a pair that is
            // drawn as one flag.
            const char32_t indicator = scalar + kRegionalIndicatorOffset;
            symbols += QString::fromUcs4(&indicator, 1);
            ++count;
        }
        // Counts symbols, not the string's size: each symbol takes two UTF-16 units. A code such
        // as "C1" yields one symbol and falls through to the globe.
        if (count == 2)
            return symbols;
    }
    return QString::fromUcs4(&kGlobe, 1);
}

std::optional<QString> CountryPickerSheetModel::continent(const czk::Country &country)
{
    const QString code = country.ios2.toUpper();
    for (const WatchCountryRegion &row : WatchCountryRegion::all()) {
        if (row.iso2.toUpper() == code)
            return row.continent;
    }
    return std::nullopt;
}

const QStringList &CountryPickerSheetModel::tabs()
{
    // The titles after the first two are compared as they stand with the continent of the built-in
    // table, so they must be spelled as it spells them.
    static const QStringList list{kAllTab, kCommonTab, QStringLiteral("亚洲"), QStringLiteral("欧洲"),
                                  QStringLiteral("美洲")};
    return list;
}

void CountryPickerSheetModel::setQuery(const QString &query)
{
    if (!setIfChanged(m_query, query))
        return;
    emit queryChanged();
    emit contentChanged();
}

void CountryPickerSheetModel::setTab(const QString &tab)
{
    if (!setIfChanged(m_tab, tab))
        return;
    emit tabChanged();
    emit contentChanged();
}

QList<czk::Country> CountryPickerSheetModel::baseCountries() const
{
    if (!m_model || !m_model->countryList())
        return {};
    const czk::CountryList &list = *m_model->countryList();
    // A search goes through the full list whichever tab is chosen; the tab counts again once the
    // query is blank.
    if (isSearching()) {
        const QString q = trimmedQuery();
        QList<czk::Country> matches;
        for (const czk::Country &c : list.all) {
            const auto has = [&](const QString &text) { return text.contains(q, Qt::CaseInsensitive); };
            // The dialling code is matched as a run of digits: "86" finds 86 and also 886.
            if (has(displayName(c)) || has(c.name) || has(c.country) || has(c.ios2) || has(c.word)
                || QString::number(c.code).contains(q))
                matches << c;
        }
        return matches;
    }
    if (m_tab == kCommonTab)
        return list.cy;
    if (m_tab == kAllTab)
        return list.all;
    QList<czk::Country> inContinent;
    for (const czk::Country &c : list.all) {
        // A country missing from the built-in table has no continent and so equals no tab; it
        // still shows under "全部".
        if (continent(c) == m_tab)
            inContinent << c;
    }
    return inContinent;
}

QList<CountryPickerSheetModel::Section> CountryPickerSheetModel::sections() const
{
    // The common tab is one section in the list's own order, neither grouped by letter nor sorted.
    // Before the list is loaded the section is there with no items.
    if (m_tab == kCommonTab && !isSearching())
        return {Section{kCommonTab, m_model && m_model->countryList() ? m_model->countryList()->cy : QList<czk::Country>{}}};
    QList<Section> groups;
    for (const czk::Country &c : baseCountries()) {
        const QString key = sectionKey(c);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Section &s) { return s.letter == key; });
        if (it == groups.end())
            groups << Section{key, {c}};
        else
            it->items << c;
    }
    std::sort(groups.begin(), groups.end(), [](const Section &a, const Section &b) {
        return czk::codePointLess(sortKey(a.letter), sortKey(b.letter));
    });
    // Sorted by the name in the list, not by the displayed one, so the order within a letter does
    // not change with the interface language. Equal names keep their order in the list.
    for (Section &s : groups) {
        std::stable_sort(s.items.begin(), s.items.end(), [](const czk::Country &a, const czk::Country &b) {
            return czk::codePointLess(a.name, b.name);
        });
    }
    return groups;
}

QString CountryPickerSheetModel::recentRaw() const
{
    return kRecent.read(m_defaults);
}

QList<czk::Country> CountryPickerSheetModel::recentCountries(const QList<czk::Country> &list) const
{
    QList<czk::Country> found;
    // Follows the stored order, latest choice first. An id that is not in the given list is passed
    // over but stays stored.
    for (const QString &piece : recentRaw().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const czk::Country &c) { return c.id() == piece; });
        if (it != list.end())
            found << *it;
    }
    return found;
}

QString CountryPickerSheetModel::contentState() const
{
    // A held list wins over the failure flag, so a later failed load does not take the countries
    // off the screen.
    if (m_model && m_model->countryList())
        return QStringLiteral("list");
    if (m_model && m_model->countryLoadFailed())
        return QStringLiteral("failed");
    return QStringLiteral("loading");
}

bool CountryPickerSheetModel::showTopBlock() const { return m_tab == kAllTab && !isSearching(); }

QVariantList CountryPickerSheetModel::tiles(const QList<czk::Country> &countries) const
{
    QVariantList result;
    for (const czk::Country &c : countries) {
        result << QVariantMap{{QStringLiteral("id"), c.id()},
                              {QStringLiteral("name"), displayName(c)},
                              {QStringLiteral("flag"), flag(c)},
                              {QStringLiteral("code"), QStringLiteral("+%1").arg(c.code)}};
    }
    return result;
}

QVariantList CountryPickerSheetModel::recentTiles() const
{
    if (!m_model || !m_model->countryList())
        return {};
    return tiles(recentCountries(m_model->countryList()->all));
}

QVariantList CountryPickerSheetModel::commonTiles() const
{
    if (!m_model || !m_model->countryList())
        return {};
    return tiles(m_model->countryList()->cy);
}

QVariantList CountryPickerSheetModel::sectionList() const
{
    QVariantList result;
    for (const Section &s : sections())
        result << QVariantMap{{QStringLiteral("letter"), s.letter}, {QStringLiteral("items"), tiles(s.items)}};
    return result;
}

QStringList CountryPickerSheetModel::sectionLetters() const
{
    QStringList letters;
    for (const Section &s : sections())
        letters << s.letter;
    return letters;
}

QString CountryPickerSheetModel::selectedCode() const { return QStringLiteral("+%1").arg(m_selected.code); }

void CountryPickerSheetModel::select(const czk::Country &country)
{
    if (setIfChanged(m_selected, country))
        emit selectionChanged();
}

void CountryPickerSheetModel::selectId(const QString &id)
{
    if (!m_model || !m_model->countryList())
        return;
    // The full list is searched first, and the first match ends the search. An unknown id leaves
    // the selection as it was.
    for (const auto *list : {&m_model->countryList()->all, &m_model->countryList()->cy}) {
        for (const czk::Country &c : *list) {
            if (c.id() == id) {
                select(c);
                return;
            }
        }
    }
}

void CountryPickerSheetModel::confirmSelection()
{
    QStringList pieces = recentRaw().split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString id = m_selected.id();
    // Removing the id before putting it in front keeps it from appearing twice: confirming C with
    // "A,B,C" stored gives "C,A,B". With eight others stored, the last one drops off. The ids are
    // joined by commas, so an id must not contain one.
    pieces.removeAll(id);
    pieces.prepend(id);
    kRecent.write(m_defaults, QStringList(pieces.mid(0, kMaxRecents)).join(QLatin1Char(',')));
    if (m_model) {
        m_model->setSmsCountry(m_selected);
        m_model->setShowCountryPicker(false);
    }
    // The recents were just rewritten in the defaults, which send no signal here, so the tiles are
    // announced by hand before the sheet ends.
    emit contentChanged();
    emit finished();
}

void CountryPickerSheetModel::close()
{
    // Closing writes neither the recents nor the login model's country, so an unconfirmed
    // selection is dropped.
    if (m_model)
        m_model->setShowCountryPicker(false);
    emit finished();
}

void CountryPickerSheetModel::retryLoad()
{
    if (m_model)
        m_model->runLoadCountries();
}

} // namespace quorvel
