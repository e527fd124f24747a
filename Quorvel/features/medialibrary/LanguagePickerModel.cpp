/*
 * Builds the language lists from the tab and the query each time they are read. filteredLanguages
 * picks the names, sections groups them by initial, and cells adds the translated labels for QML.
 * Typing and switching tabs only signal contentChanged; submitQuery returns a name and alters no
 * state.
 */
#include "Quorvel/features/medialibrary/LanguagePickerModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/features/medialibrary/MediaOptionText.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QVariantMap>

namespace quorvel {

namespace {

const QString kAll = QStringLiteral("全部");
const QString kCommon = QStringLiteral("常用");

QVariantList cells(const QStringList &names)
{
    QVariantList list;
    // The id stays the untranslated name, so what a click hands back does not depend on the
    // interface language.
    for (const QString &name : names)
        list << QVariantMap{{QStringLiteral("id"), name}, {QStringLiteral("name"), localizedLabel(name)}};
    return list;
}

} // namespace

LanguagePickerModel::LanguagePickerModel(QString selected, QObject *parent)
    : QObject(parent), m_selected(std::move(selected)), m_tab(kAll)
{
    // Labels and the hint are translated on reading, so a language switch must make QML read them
    // again; m_selected is a raw name and needs no signal.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &LanguagePickerModel::contentChanged);
}

void LanguagePickerModel::setQuery(const QString &query)
{
    if (setIfChanged(m_query, query))
        emit contentChanged();
}

void LanguagePickerModel::setTab(const QString &tab)
{
    if (setIfChanged(m_tab, tab))
        emit contentChanged();
}

QStringList LanguagePickerModel::tabs() const
{
    return {kAll, kCommon};
}

QString LanguagePickerModel::trimmedQuery() const
{
    return czk::trimmedBlanks(m_query).toString();
}

QStringList LanguagePickerModel::filteredLanguages() const
{
    const QString q = trimmedQuery();
    // The tab matters only without a query: a search started on "常用" still runs over the full
    // list.
    if (q.isEmpty())
        return m_tab == kCommon ? commonLanguageOptions() : languageOptions();
    QStringList names;
    for (const QString &name : languageOptions()) {
        if (name.contains(q, Qt::CaseInsensitive) || localizedLabel(name).contains(q, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QList<LanguagePickerModel::Section> LanguagePickerModel::sections() const
{
    // The common languages keep their own order under one heading instead of being split by
    // initial.
    if (m_tab == kCommon && trimmedQuery().isEmpty())
        return {{kCommon, commonLanguageOptions()}};
    const QMap<QString, QList<QString>> groups = groupedByInitial(filteredLanguages());
    QList<Section> result;
    for (const QString &letter : sortedSectionKeys(groups.keys())) {
        // A copy, because the sort works in place while the groups are const.
        QStringList items = groups.value(letter);
        sortByLocalizedName(items);
        result.append({letter, std::move(items)});
    }
    return result;
}

bool LanguagePickerModel::showCommonBlock() const
{
    // A query of blanks only counts as empty here, so typing a space does not hide the block.
    return m_tab == kAll && trimmedQuery().isEmpty();
}

QVariantList LanguagePickerModel::commonCells() const
{
    return cells(commonLanguageOptions());
}

QVariantList LanguagePickerModel::sectionList() const
{
    QVariantList list;
    for (const Section &section : sections())
        list << QVariantMap{{QStringLiteral("letter"), section.letter}, {QStringLiteral("items"), cells(section.items)}};
    return list;
}

QStringList LanguagePickerModel::sectionLetters() const
{
    QStringList letters;
    for (const Section &section : sections())
        letters << section.letter;
    return letters;
}

QString LanguagePickerModel::freeEntryHint() const
{
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("回车即可使用「%@」"), trimmedQuery());
}

QString LanguagePickerModel::submitQuery() const
{
    const QString typed = trimmedQuery();
    if (typed.isEmpty())
        return {};
    // Matched against the full list, not the filtered one, so the open tab has no influence on the
    // result.
    return canonicalOption(typed, QString(), languageOptions());
}

} // namespace quorvel
