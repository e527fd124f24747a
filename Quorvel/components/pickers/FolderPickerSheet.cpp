// The folder picker model's side that faces the sheet: titles, recent folders and the answer.
#include "Quorvel/components/pickers/FolderPickerViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/filelist/FileThumbIcon.h"
#include "Quorvel/components/filelist/HighlightedNameText.h"
#include "platform/defaults/UserDefaults.h"

#include <iterator>

namespace quorvel {

// The sheets pass these values as plain ints and present casts them straight to Mode, so a changed
// order in either enum has to stop the build.
static_assert(int(FolderPickerViewModel::Mode::move) == FolderPickerViewModel::ModeMove
                  && int(FolderPickerViewModel::Mode::copy) == FolderPickerViewModel::ModeCopy
                  && int(FolderPickerViewModel::Mode::select) == FolderPickerViewModel::ModeSelect,
              "the sheets name the picker's purposes as they are");
static_assert(int(ListTimeColumn::modified) == FolderPickerViewModel::ColumnModified
                  && int(ListTimeColumn::created) == FolderPickerViewModel::ColumnCreated
                  && int(ListTimeColumn::opened) == FolderPickerViewModel::ColumnOpened,
              "the menu names the time columns as they are");
static_assert(int(FolderPickerViewModel::FilterKey::all) == FolderPickerViewModel::FilterAll
                  && int(FolderPickerViewModel::FilterKey::shortcut) == FolderPickerViewModel::FilterShortcut
                  && int(FolderPickerViewModel::FilterKey::starred) == FolderPickerViewModel::FilterStarred,
              "the sheet names the filters as they are");

namespace {

// The key is the Chinese source text itself, read as UTF-8.
QString localized(const char *key)
{
    return czk::AppLanguageBundle::localized(QString::fromUtf8(key));
}

} // namespace

void FolderPickerViewModel::setSheet(Mode mode, qsizetype itemCount, std::optional<RecentScope> explicitScope)
{
    m_mode = mode;
    m_itemCount = itemCount;
    m_explicitScope = explicitScope;
    emit sheetChanged();
}

std::optional<FolderPickerViewModel::RecentScope> FolderPickerViewModel::effectiveRecentScope() const
{
    // A scope given by the sheet wins in each mode. Without one, moving and copying share the
    // moveCopy list, while selecting has no recent folders at all.
    if (m_explicitScope)
        return m_explicitScope;
    if (m_mode == Mode::select)
        return std::nullopt;
    return RecentScope::moveCopy;
}

QString FolderPickerViewModel::title() const
{
    const QString verb = m_mode == Mode::move   ? localized("移动到")
                         : m_mode == Mode::copy ? localized("复制到")
                                                : localized("选择保存位置");
    // A count of zero means the sheet names no selection, so the verb stands alone. Moving three
    // items gives "移动到（已选 3 项）" before translation.
    if (m_itemCount == 0)
        return verb;
    // The cast matches %lld, which takes a 64-bit integer.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@（已选 %lld 项）"), verb, qint64(m_itemCount));
}

QString FolderPickerViewModel::confirmTitle() const
{
    if (m_mode == Mode::move)
        return localized("移动到此");
    return m_mode == Mode::copy ? localized("复制到此") : localized("保存到此");
}

QString FolderPickerViewModel::recentTitle() const
{
    // An empty scope compares unequal to transfer and so falls to the general title.
    return effectiveRecentScope() == RecentScope::transfer ? localized("最近转存") : localized("最近操作");
}

QVariantList FolderPickerViewModel::recentRows() const
{
    QVariantList rows;
    for (const auto &entry : m_recentTargets) {
        // Blocked folders stay in the list and are only flagged, so the sheet decides how to show
        // them.
        rows << QVariantMap{{QStringLiteral("id"), entry.id},
                            {QStringLiteral("name"), entry.name},
                            {QStringLiteral("blocked"), isBlocked(entry.id)}};
    }
    return rows;
}

void FolderPickerViewModel::loadRecentTargets()
{
    const auto scope = effectiveRecentScope();
    // Without a scope or a defaults store the list is emptied rather than kept, and the signal
    // goes out either way, so rows of an earlier presentation disappear.
    m_recentTargets = scope && m_deps.defaults ? RecentTargetFolders::load(*m_deps.defaults, *scope, m_userId)
                                               : QList<RecentTargetFolders::Entry>{};
    emit recentTargetsChanged();
}

void FolderPickerViewModel::removeRecentTarget(const QString &id)
{
    const auto scope = effectiveRecentScope();
    if (!scope || !m_deps.defaults)
        return;
    RecentTargetFolders::remove(*m_deps.defaults, id, *scope, m_userId);
    // Reads the list back from the store, which also announces the change.
    loadRecentTargets();
}

FolderPickerViewModel::Pick FolderPickerViewModel::confirmSelection()
{
    Pick pick{m_currentId, QString()};
    // The root has a fixed name and returns before the remembering below, so it doesn't enter the
    // recent folders from here.
    if (m_currentId == QLatin1String("0")) {
        pick.name = localized("全部文件");
        return pick;
    }
    // The folder's own name even when its listing failed and the path still shows the one before.
    pick.name = currentName(QString());
    // A nameless folder still gets a readable label; the id alone says which folder was picked.
    if (pick.name.isEmpty())
        pick.name = localized("指定文件夹");
    // Only moves and copies are remembered, and under moveCopy even when the sheet gave another
    // scope. An empty path or a missing store skips this, but the pick is still returned.
    if (m_mode != Mode::select && !m_path.isEmpty() && m_deps.defaults)
        RecentTargetFolders::remember(*m_deps.defaults, pick.id, pick.name, RecentScope::moveCopy, m_userId);
    return pick;
}

void FolderPickerViewModel::searchRowDidAppear(const QString &id)
{
    m_searchBox.rowDidAppear(id);
}

// ---- QML

void FolderPickerViewModel::present(int mode, int itemCount, int scope)
{
    // A negative scope stands for none given, which leaves the choice to the mode. The sheet has
    // to be set first, because loadRecentTargets reads the mode and scope from it.
    setSheet(Mode(mode), itemCount, scope < 0 ? std::nullopt : std::optional<RecentScope>(RecentScope(scope)));
    loadRecentTargets();
}

QVariant FolderPickerViewModel::confirm()
{
    // Call this once per confirmation: confirmSelection can also write the folder to the recent
    // list.
    const Pick pick = confirmSelection();
    return QVariantMap{{QStringLiteral("id"), pick.id}, {QStringLiteral("name"), pick.name}};
}

namespace {

// The panel's sort options; a time option takes the field of the time column shown.
struct SortOption {
    // Empty for a time option, whose field is looked up from m_timeColumn at each use.
    std::optional<czk::FileSort::Field> field;
    bool ascending;
};
// The position is the option number the panel passes in, so the order is part of the contract: 0
// is name ascending, 1 newest first, 2 largest first, and 3 to 5 are the same fields reversed.
constexpr SortOption kSortOptions[] = {
    {czk::FileSort::Field::name, true},  {std::nullopt, false}, {czk::FileSort::Field::size, false},
    {czk::FileSort::Field::name, false}, {std::nullopt, true},  {czk::FileSort::Field::size, true},
};

} // namespace

bool FolderPickerViewModel::sortOptionActive(int option) const
{
    if (option < 0 || option >= int(std::size(kSortOptions)))
        return false;
    const SortOption &o = kSortOptions[option];
    // With the created column shown, option 1 is active only if the sort is by that column's
    // field, descending.
    return m_sort == czk::FileSort{o.field.value_or(sortField(m_timeColumn)), o.ascending};
}

int FolderPickerViewModel::activeSortOption() const
{
    for (int option = 0; option < int(std::size(kSortOptions)); ++option) {
        if (sortOptionActive(option))
            return option;
    }
    // No option matches, for instance when the list is sorted by a time field other than the shown
    // column's.
    return -1;
}

void FolderPickerViewModel::chooseSortOption(int option)
{
    // Numbers outside the table are ignored and the present sort stays.
    if (option < 0 || option >= int(std::size(kSortOptions)))
        return;
    const SortOption &o = kSortOptions[option];
    setSort(czk::FileSort{o.field.value_or(sortField(m_timeColumn)), o.ascending});
}

QVariantList FolderPickerViewModel::displayedRows() const
{
    QVariantList rows;
    // Search text, blanks included, switches the source from the current folder's subfolders to
    // the hits.
    for (const czk::FileItem &folder : search().isEmpty() ? m_folders : searchResults()) {
        rows << QVariantMap{{QStringLiteral("id"), folder.id},
                            {QStringLiteral("name"), folder.name},
                            {QStringLiteral("blocked"), isBlocked(folder.id)},
                            {QStringLiteral("listThumb"), QVariant::fromValue(FileThumbIcon::describe(folder, 30, true))},
                            {QStringLiteral("gridThumb"), QVariant::fromValue(FileThumbIcon::describe(folder, 56, true))}};
    }
    return rows;
}

QVariantList FolderPickerViewModel::crumbs() const
{
    return pathStepRows(m_path);
}

QString FolderPickerViewModel::nameHtml(const QString &name, const QString &keyword, const QColor &highlight) const
{
    return highlightedNameText(name, keyword, highlight);
}

QVariant FolderPickerViewModel::blankFolderThumb(double size) const
{
    // An item with nothing but the folder flag set yields a thumb that belongs to no particular
    // folder.
    czk::FileItem blank;
    blank.isFolder = true;
    return QVariant::fromValue(FileThumbIcon::describe(blank, size, true));
}

QString FolderPickerViewModel::timeColumnTitle() const
{
    // The qualifier is needed: a bare name would find this method, which takes no argument, and
    // hide the free function.
    return quorvel::timeColumnTitle(m_timeColumn);
}

} // namespace quorvel
