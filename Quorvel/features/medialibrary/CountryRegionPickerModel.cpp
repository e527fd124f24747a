/*
 * Works out what the picker shows from the tab, the query, the marked name and the stored recents,
 * caching no derived list. A setter stores its value and signals, and the getters then recompute:
 * filteredRegions picks rows, sections groups them by initial, and tiles turns them into maps for
 * QML. Marking a row changes memory only; confirmSelection is the one step that writes the
 * recents.
 */
#include "Quorvel/features/medialibrary/CountryRegionPickerModel.h"

#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/defaults/UserDefaults.h"

#include <QVariantMap>

namespace quorvel {

namespace {

// Both the tab's text and its identity: m_tab is compared with it character for character, so it
// stays untranslated here.
const QString kAll = QStringLiteral("全部");
const QString kCommon = QStringLiteral("常用");

QVariantMap tile(const CountryRegion &row)
{
    // The id keeps the untranslated table name because countryRegionNamed matches on it; only the
    // label follows the interface language.
    return {{QStringLiteral("id"), row.name},
            {QStringLiteral("name"), localizedLabel(row.name)},
            {QStringLiteral("flag"), row.flag()},
            {QStringLiteral("code"), row.dial}};
}

QVariantList tiles(const QList<CountryRegion> &rows)
{
    QVariantList list;
    for (const CountryRegion &row : rows)
        list << tile(row);
    return list;
}

} // namespace

CountryRegionPickerModel::CountryRegionPickerModel(platform::UserDefaults &defaults, QString recentKey,
                                                   QString initialSelection, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_recentKey(std::move(recentKey)), m_tab(kAll),
      m_selectedName(std::move(initialSelection))
{
    // Labels are translated when read, so a language switch has to announce both groups: the lists
    // hang on contentChanged, the marked row's label on selectionChanged.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &CountryRegionPickerModel::contentChanged);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &CountryRegionPickerModel::selectionChanged);
}

void CountryRegionPickerModel::setQuery(const QString &query)
{
    if (setIfChanged(m_query, query))
        emit contentChanged();
}

void CountryRegionPickerModel::setTab(const QString &tab)
{
    if (setIfChanged(m_tab, tab))
        emit contentChanged();
}

QStringList CountryRegionPickerModel::tabs() const
{
    return {kAll, kCommon, QStringLiteral("亚洲"), QStringLiteral("欧洲"), QStringLiteral("美洲")};
}

void CountryRegionPickerModel::selectName(const QString &name)
{
    if (!setIfChanged(m_selectedName, name))
        return;
    emit selectionChanged();
    emit contentChanged();
}

QString CountryRegionPickerModel::trimmedQuery() const
{
    return czk::trimmedBlanks(m_query).toString();
}

QStringList CountryRegionPickerModel::recentNames() const
{
    // Another kind of value under the key reads as no names.
    const QVariant stored = m_defaults.object(m_recentKey);
    if (stored.typeId() != QMetaType::QString)
        return {};
    // Empty parts vanish, so "A,,B" reads as A and B, and an empty text as no names.
    return stored.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QList<CountryRegion> CountryRegionPickerModel::recentRegions() const
{
    QList<CountryRegion> rows;
    // A stored name without a row is skipped for display only; confirmSelection works on
    // recentNames and so keeps it in the stored text.
    for (const QString &name : recentNames()) {
        if (const std::optional<CountryRegion> row = countryRegionNamed(name))
            rows << *row;
    }
    return rows;
}

QList<CountryRegion> CountryRegionPickerModel::filteredRegions() const
{
    const QString q = trimmedQuery();
    QList<CountryRegion> rows;
    // A query searches the whole table whatever the tab; the tab counts only while the trimmed
    // query is empty.
    if (!q.isEmpty()) {
        // Lets a letter find its section: "z" becomes "Z" and admits the rows whose sectionInitial
        // is "Z", even if their names contain no such letter.
        const QString letter = q.toUpper();
        for (const CountryRegion &row : CountryRegion::all()) {
            if (row.name.contains(q, Qt::CaseInsensitive) || localizedLabel(row.name).contains(q, Qt::CaseInsensitive) ||
                row.dial.contains(q) || sectionInitial(row.name) == letter)
                rows << row;
        }
        return rows;
    }
    if (m_tab == kCommon)
        return CountryRegion::common();
    if (m_tab == kAll)
        return CountryRegion::all();
    // The remaining tabs are continent names matched against the row; a tab equal to none of them
    // yields no rows, and noMatch turns true.
    for (const CountryRegion &row : CountryRegion::all()) {
        if (row.continent == m_tab)
            rows << row;
    }
    return rows;
}

QList<CountryRegionPickerModel::Section> CountryRegionPickerModel::sections() const
{
    // The common rows stay one section in their given order; once a query is typed, its hits are
    // grouped by initial on this tab too.
    if (m_tab == kCommon && trimmedQuery().isEmpty())
        return {{kCommon, CountryRegion::common()}};
    const QMap<QString, QList<CountryRegion>> groups = groupedByInitial(filteredRegions());
    QList<Section> result;
    // The order of the sections comes from sortedSectionKeys, not from the map's own key order.
    for (const QString &letter : sortedSectionKeys(groups.keys())) {
        QList<CountryRegion> items = groups.value(letter);
        sortByLocalizedName(items);
        result.append({letter, std::move(items)});
    }
    return result;
}

bool CountryRegionPickerModel::showTopBlock() const
{
    return m_tab == kAll && trimmedQuery().isEmpty();
}

QVariantList CountryRegionPickerModel::recentTiles() const
{
    return tiles(recentRegions());
}

QVariantList CountryRegionPickerModel::commonTiles() const
{
    return tiles(CountryRegion::common());
}

QVariantList CountryRegionPickerModel::sectionList() const
{
    QVariantList list;
    for (const Section &section : sections())
        list << QVariantMap{{QStringLiteral("letter"), section.letter}, {QStringLiteral("items"), tiles(section.items)}};
    return list;
}

QStringList CountryRegionPickerModel::sectionLetters() const
{
    QStringList letters;
    for (const Section &section : sections())
        letters << section.letter;
    return letters;
}

QString CountryRegionPickerModel::selectedFlag() const
{
    const std::optional<CountryRegion> row = countryRegionNamed(m_selectedName);
    return row ? row->flag() : QString();
}

QString CountryRegionPickerModel::selectedLabel() const
{
    // A marked name outside the table gets no label, in step with its empty flag and code.
    return hasSelectedRow() ? localizedLabel(m_selectedName) : QString();
}

QString CountryRegionPickerModel::selectedCode() const
{
    const std::optional<CountryRegion> row = countryRegionNamed(m_selectedName);
    return row ? row->dial : QString();
}

QString CountryRegionPickerModel::confirmSelection()
{
    if (m_selectedName.isEmpty())
        return {};
    QStringList names = recentNames();
    // Removing before prepending keeps a name from appearing twice: with A,B,C stored and B
    // marked, the list becomes B,A,C.
    names.removeAll(m_selectedName);
    names.prepend(m_selectedName);
    // Cut after the prepend, so a ninth name pushes out the oldest and never the one just
    // confirmed.
    m_defaults.set(m_recentKey, names.mid(0, kRecentLimit).join(QLatin1Char(',')));
    emit contentChanged();
    return m_selectedName;
}

} // namespace quorvel
