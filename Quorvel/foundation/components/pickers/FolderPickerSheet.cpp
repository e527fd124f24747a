// The folder picker model's side that faces the sheet: its recent folders and the answer.
#include "Quorvel/foundation/components/pickers/FolderPickerViewModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"
#include "Quorvel/foundation/ui/LocalizedKey.h"
#include "platform/defaults/UserDefaults.h"

#include <iterator>

namespace quorvel {

// QML passes these purposes as plain integers, and present casts them straight to Mode. The checks
// here and below stop the build when one enum is reordered without its twin, which would otherwise
// turn, say, a copy into a move.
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

void FolderPickerViewModel::removeRecentTarget(const QString &id)
{
    // The sheet part works out which recent list is meant from its mode and scope, so the id alone
    // is enough here.
    m_sheet.removeRecentTarget(m_deps.defaults, id, m_userId);
}

// Besides returning the choice, this may write it to the recent folders, so call it when the user
// confirms and not merely to read the current folder.
FolderPickerViewModel::Pick FolderPickerViewModel::confirmSelection()
{
    Pick pick{m_currentId, QString()};
    // The root is answered first and returns early, so it gets a fixed label and never enters the
    // recent folders.
    if (m_currentId == QLatin1String("0")) {
        pick.name = localized("全部文件");
        return pick;
    }
    // The folder's own name even when its listing failed and the path still shows the one before.
    pick.name = currentName(QString());
    // Runs before the folder is remembered, so this general label is also what the recent list
    // stores when no name is known.
    if (pick.name.isEmpty())
        pick.name = localized("指定文件夹");
    // Only a move or a copy is remembered here, under moveCopy even if the sheet was given another
    // scope. A plain choice of a place stores nothing, and neither does a picker whose path is
    // still empty.
    if (m_sheet.mode() != Mode::select && !m_path.isEmpty() && m_deps.defaults)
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
    // A negative scope means none is named, and the mode then decides; any other number is cast
    // unchecked, so it must be a RecentScope value. The sheet is set before the recent folders are
    // loaded because their list depends on mode and scope.
    setSheet(Mode(mode), itemCount, scope < 0 ? std::nullopt : std::optional<RecentScope>(RecentScope(scope)));
    loadRecentTargets();
}

QVariant FolderPickerViewModel::confirm()
{
    // Goes through confirmSelection and so shares its side effect: calling this from a binding
    // would write to the recent folders.
    const Pick pick = confirmSelection();
    return QVariantMap{{QStringLiteral("id"), pick.id}, {QStringLiteral("name"), pick.name}};
}

namespace {

// The panel's sort options; a time option takes the field of the time column shown.
struct SortOption {
    // Empty for the time options, whose field is filled in from m_timeColumn when the option is
    // used.
    std::optional<czk::FileSort::Field> field;
    bool ascending;
};
// The position in this table is the option's number for the sheet: 0 to 2 are name ascending, time
// descending and size descending, 3 to 5 the same fields the other way round. Moving a row changes
// what a number means.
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
    // Option 1 with the created column shown matches a descending sort by that column's field. A
    // sort by a different time field matches no option, and activeSortOption then gives -1.
    return m_sort == czk::FileSort{o.field.value_or(sortField(m_timeColumn)), o.ascending};
}

int FolderPickerViewModel::activeSortOption() const
{
    for (int option = 0; option < int(std::size(kSortOptions)); ++option) {
        if (sortOptionActive(option))
            return option;
    }
    return -1;
}

void FolderPickerViewModel::chooseSortOption(int option)
{
    if (option < 0 || option >= int(std::size(kSortOptions)))
        return;
    const SortOption &o = kSortOptions[option];
    // The time field is settled at the moment of choice: the sort stored names a definite field
    // and does not itself follow the column afterwards.
    setSort(czk::FileSort{o.field.value_or(sortField(m_timeColumn)), o.ascending});
}

QVariantList FolderPickerViewModel::displayedRows() const
{
    QVariantList rows;
    // Tests the raw text, so blanks alone already switch to the hits. Blocked folders stay in the
    // rows and are only flagged, which leaves it to the view how to show them.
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
    // Only isFolder is set, so the picture stands for a folder in general and needs no listed
    // entry.
    czk::FileItem blank;
    blank.isFolder = true;
    return QVariant::fromValue(FileThumbIcon::describe(blank, size, true));
}

QString FolderPickerViewModel::timeColumnTitle() const
{
    // The qualification is needed: inside the class the bare name finds this method, which takes
    // no argument, and hides the free function.
    return quorvel::timeColumnTitle(m_timeColumn);
}

} // namespace quorvel
