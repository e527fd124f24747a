/*
 * Builds the content of a language picker from a fixed list of names, narrowed by a typed query or
 * by the chosen tab and grouped under section letters. The setters only store their value and emit
 * contentChanged; lists and sections are computed afresh on each call, so no derived state can go
 * stale. A query that isn't blank overrides the tab and searches the full list. Names stay in
 * their raw Chinese form throughout and are localized for display, matching and grouping.
 */
#include "Quorvel/medialibrary/LanguagePickerModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/medialibrary/CountryRegion.h"
#include "Quorvel/ui/UiLanguage.h"

#include <QVariantMap>

namespace quorvel {

namespace {

const QString kAll = QStringLiteral("全部");
const QString kCommon = QStringLiteral("常用");

// The id keeps the raw name, so a choice means the same language whatever the interface language
// is.
QVariantList cells(const QStringList &names)
{
    QVariantList list;
    for (const QString &name : names)
        list << QVariantMap{{QStringLiteral("id"), name}, {QStringLiteral("name"), localizedLabel(name)}};
    return list;
}

} // namespace

const QStringList &LanguagePickerModel::allLanguages()
{
    // Exactly one space must separate the names, because split() keeps empty parts. The space
    // closing the first two literals matters too: without it 泰语 and 越南语 would merge into one
    // entry.
    static const QStringList names = QStringLiteral(
        "国语 普通话 粤语 闽南语 客家话 中文 英语 日语 韩语 法语 德语 西班牙语 意大利语 葡萄牙语 俄语 阿拉伯语 泰语 "
        "越南语 印地语 印尼语 马来语 土耳其语 荷兰语 瑞典语 挪威语 丹麦语 芬兰语 希腊语 波兰语 捷克语 匈牙利语 "
        "希伯来语 乌克兰语 蒙古语 藏语 维吾尔语 拉丁语 世界语 纯音乐 其他").split(QLatin1Char(' '));
    return names;
}

const QStringList &LanguagePickerModel::commonLanguages()
{
    static const QStringList names{QStringLiteral("国语"), QStringLiteral("粤语"), QStringLiteral("英语"),
                                   QStringLiteral("日语"), QStringLiteral("韩语"), QStringLiteral("纯音乐")};
    return names;
}

LanguagePickerModel::LanguagePickerModel(QString selected, QObject *parent)
    : QObject(parent), m_selected(std::move(selected)), m_tab(kAll)
{
    // Labels, section letters and query matches all depend on the interface language, so a switch
    // counts as a content change.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &LanguagePickerModel::contentChanged);
}

void LanguagePickerModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit contentChanged();
}

void LanguagePickerModel::setTab(const QString &tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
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
    if (q.isEmpty())
        return m_tab == kCommon ? commonLanguages() : allLanguages();
    QStringList names;
    for (const QString &name : allLanguages()) {
        // Either form may match, so 日 finds 日语 even when its label is shown in another language.
        if (name.contains(q, Qt::CaseInsensitive) || localizedLabel(name).contains(q, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QList<LanguagePickerModel::Section> LanguagePickerModel::sections() const
{
    // The common tab keeps its hand-set order and forms one section headed by the tab's name
    // instead of a letter.
    if (m_tab == kCommon && trimmedQuery().isEmpty())
        return {{kCommon, commonLanguages()}};
    // QMap hands out its keys sorted by code, which puts "#" first, hence the reordering in the
    // loop.
    const QMap<QString, QList<QString>> groups = groupedBySectionLetter(filteredLanguages());
    QList<Section> result;
    for (const QString &letter : orderedSectionLetters(groups.keys())) {
        QStringList items = groups.value(letter);
        sortByLocalizedName(items);
        result.append({letter, std::move(items)});
    }
    return result;
}

bool LanguagePickerModel::showCommonBlock() const
{
    // While this holds, sections() still lists the full set, so a common language appears both in
    // the block and under its letter.
    return m_tab == kAll && trimmedQuery().isEmpty();
}

QVariantList LanguagePickerModel::commonCells() const
{
    return cells(commonLanguages());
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

QString LanguagePickerModel::submitTypedText() const
{
    const QString typed = trimmedQuery();
    // Blank input gives an empty string and never reaches canonicalOption().
    if (typed.isEmpty())
        return {};
    return canonicalOption(typed, QString(), allLanguages());
}

} // namespace quorvel
