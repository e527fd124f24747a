/*
 * Backs a sheet in which entries of a drive are browsed, searched and ticked. ShareAddPickerModel
 * keeps the entries of one folder and the hits of one search side by side, and shownList() decides
 * which of the two is visible. State changes are announced through changed(), on which
 * ShareAddPickerRows compares its own copy with shownList() and tells the view what differs.
 * Requests run as queued coroutines that hold the model by QPointer and look again, once the
 * answer is in, at whether it is still wanted. ask() keeps a model in its coroutine frame while
 * the sheet is open and returns the ticked ids.
 */
#include "Quorvel/features/familyshare/ShareAddPickerModel.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/sharedfolder/ShareRecords.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/ui/ShareErrorAlert.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/log/LogCaught.h"

#include <QPointer>
#include <QQuickWindow>

namespace quorvel {

namespace {

struct Option {
    const char *label;
    const char *icon;
};

// The position in this table is the numeric value of SortKey, because setSortIndex() casts the
// index to the enum. 最大 stands at 2 as sizeBig does; moving an entry in one place alone would list
// by another order than the label says.
constexpr Option kSortOptions[] = {{"A-Z", "file_filter_az"}, {"最新", "file_filter_new"}, {"最大", "file_filter_big"},
                                   {"Z-A", "file_filter_za"}, {"最旧", "file_filter_old"}, {"最小", "file_filter_small"}};

struct FilterOption {
    czk::FileTypeFilter filter;
    Option option;
};

// Each filter is stored next to its label, so this order is free of the enum's. The first entry
// has to stay "all", since filterIndex() returns 0 for a filter it does not find.
constexpr FilterOption kFilterOptions[] = {
    {czk::FileTypeFilter::all, {"全部", "file_filter_all"}},
    {czk::FileTypeFilter::video, {"视频", "file_filter_video"}},
    {czk::FileTypeFilter::audio, {"音频", "file_filter_audio"}},
    {czk::FileTypeFilter::image, {"图片", "file_filter_photo"}},
    {czk::FileTypeFilter::document, {"文档", "file_filter_doc"}},
    {czk::FileTypeFilter::application, {"软件", "file_filter_app"}},
    {czk::FileTypeFilter::archive, {"压缩包", "file_filter_zip"}},
    {czk::FileTypeFilter::book, {"书籍", "file_filter_book"}},
};

QVariantMap optionMap(const Option &option)
{
    return {{QStringLiteral("label"), QString::fromUtf8(option.label)}, {QStringLiteral("icon"), QString::fromUtf8(option.icon)}};
}

} // namespace

// ---- rows

ShareAddPickerRows::ShareAddPickerRows(ShareAddPickerModel &picker) : QAbstractListModel(&picker), m_picker(picker) {}

// A flat list has no children, so a valid parent must give 0 as Qt's item model contract asks.
int ShareAddPickerRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ShareAddPickerRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const czk::FileItem &item = m_shown.at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case NameRole:
        return item.name;
    case IsFolderRole:
        return item.isFolder;
    case SizeTextRole:
        return formatFileSize(item.size);
    case AssetRole:
        return FileTypeIcon::assetName(item);
    case SelectedRole:
        // The tick is looked up in the picker's set at each read and is not part of m_shown. A
        // tick therefore leaves the two lists equal in follow(), and a dataChanged for this role
        // is enough to redraw it.
        return m_picker.selected().contains(item.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ShareAddPickerRows::roleNames() const
{
    return {{IdRole, "fid"},         {NameRole, "name"},   {IsFolderRole, "isFolder"},
            {SizeTextRole, "sizeText"}, {AssetRole, "asset"}, {SelectedRole, "selected"}};
}

// Runs on each changed() of the picker, so it also runs when nothing in the list moved. It picks
// the mildest notice that fits: a redraw of ticks, an insertion at the end, or a full reset, which
// makes a view drop its rows.
void ShareAddPickerRows::follow()
{
    const QList<czk::FileItem> &shown = m_picker.shownList();
    if (shown == m_shown) {
        // With no rows there is no valid last index to name, as size - 1 would be -1.
        if (!m_shown.isEmpty())
            emit dataChanged(index(0), index(int(m_shown.size()) - 1), {SelectedRole});
        return;
    }
    // Pages that add entries at the end keep the rows shown.
    if (shown.size() > m_shown.size() && shown.mid(0, m_shown.size()) == m_shown) {
        // The range is inclusive and counted before the change: growing from 100 to 200 entries
        // announces rows 100 to 199. The assignment has to sit between begin and end, since views
        // may read rowCount() as soon as endInsertRows() runs. A first page into an empty list
        // also comes this way, as an empty prefix matches.
        beginInsertRows({}, int(m_shown.size()), int(shown.size()) - 1);
        m_shown = shown;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_shown = shown;
    endResetModel();
}

// ---- the picker

ShareAddPickerModel::ShareAddPickerModel(const ScreenServices &screen, bool foldersOnly, bool singleSelect, QObject *parent)
    : QObject(parent), m_rows(new ShareAddPickerRows(*this)), m_service(std::make_shared<czk::FileService>(screen.api)), m_clock(screen.clock),
      m_lifetime(screen.lifetime.child()), m_foldersOnly(foldersOnly), m_singleSelect(singleSelect)
{
    // Qt calls slots in the order they were connected, so the rows are up to date before handlers
    // connected later read rowCount or the other properties.
    connect(this, &ShareAddPickerModel::changed, m_rows, &ShareAddPickerRows::follow);
    // The crumbs, the footer, the empty text and the rows' texts follow a change of language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &ShareAddPickerModel::changed);
}

ShareAddPickerModel::~ShareAddPickerModel()
{
    // The token of a pending search wait is a child of this one.
    m_lifetime.cancel();
}

QCoro::Task<std::optional<QStringList>> ShareAddPickerModel::ask(QQuickWindow *window, ScreenServices screen,
                                                                 bool foldersOnly, bool singleSelect, QString title,
                                                                 QString confirmTitle, platform::CancelToken token)
{
    // The model lives in this coroutine's frame, so it exists exactly as long as the call: through
    // the whole presentation and until the ids have been read at the end.
    ShareAddPickerModel picker(screen, foldersOnly, singleSelect);
    QPointer<QQuickWindow> shownIn(window);
    bool alertShown = false;
    // Runs on each errorMessageChanged, including the one raised when the text is cleared, which
    // ends here because no message is left. The flag keeps a second failure from stacking another
    // alert on the one that is up.
    const auto showError = [&picker, shownIn, &alertShown, token] {
        if (alertShown || !picker.errorMessage() || !shownIn)
            return;
        alertShown = true;
        // This lambda captures nothing and gets all it needs as parameters. Parameters are copied
        // into the coroutine's frame, whereas captures would belong to the lambda object, which is
        // gone once showError returns.
        auto run = [](ShareAddPickerModel *picker, QQuickWindow *window, bool *shown, QString message,
                      platform::CancelToken token) -> QCoro::Task<void> {
            // The picker and the flag share the frame of ask(), so a picker that is still alive
            // also means that the pointer to the flag may be written through.
            QPointer<ShareAddPickerModel> alive(picker);
            co_await presentShareError(window, message, token, picker);
            // However it closed, the text is cleared.
            if (alive) {
                *shown = false;
                alive->setErrorText(QString());
            }
        };
        run(&picker, shownIn, &alertShown, *picker.errorMessage(), token.child());
    };
    const auto connection = connect(&picker, &ShareAddPickerModel::errorMessageChanged, &picker, showError);
    const std::optional<QVariant> answer = co_await SheetHost::of(window)->present(
        QUrl(QStringLiteral("qrc:/Quorvel/features/familyshare/ShareAddFilesPicker.qml")),
        {{QStringLiteral("picker"), QVariant::fromValue(&picker)},
         {QStringLiteral("title"), title},
         {QStringLiteral("confirmTitle"), confirmTitle}},
        token);
    // Once the sheet is closed, a late failure must not raise an alert over a window that no
    // longer shows the picker.
    disconnect(connection);
    if (!answer)
        co_return std::nullopt;
    // The sheet's answer counts just as confirmed or closed; the ids come from the model, which
    // still holds the ticks.
    co_return picker.confirmedIds();
}

// ---- state

bool ShareAddPickerModel::isSearchActive() const
{
    // A box holding nothing but spaces or tabs counts as no search, so the folder stays visible
    // while such text is typed.
    return !czk::trimmedSpacesAndTabs(m_search).isEmpty();
}

const QList<czk::FileItem> &ShareAddPickerModel::shownList() const
{
    return isSearchActive() ? m_searchResults : m_items;
}

const czk::FileItem *ShareAddPickerModel::find(const QString &id) const
{
    // Looks in the visible list alone, so during a search a folder is found among the hits. The
    // pointer goes into that list and is dead as soon as the list is cleared or refilled.
    for (const auto &item : shownList())
        if (item.id == id)
            return &item;
    return nullptr;
}

czk::FileSort ShareAddPickerModel::fileSort() const
{
    return fileSort(m_sort);
}

// The second value is "ascending". Newest first is therefore createTime with false, and smallest
// first is size with true.
czk::FileSort ShareAddPickerModel::fileSort(SortKey key)
{
    using F = czk::FileSort::Field;
    switch (key) {
    case SortKey::nameAsc:
        return {F::name, true};
    case SortKey::dateNew:
        return {F::createTime, false};
    case SortKey::sizeBig:
        return {F::size, false};
    case SortKey::nameDesc:
        return {F::name, false};
    case SortKey::dateOld:
        return {F::createTime, true};
    case SortKey::sizeSmall:
        return {F::size, true};
    }
    return {};
}

std::optional<czk::FileTypeFilter> ShareAddPickerModel::filterAt(int index)
{
    // The table has eight entries, so 0 to 7 are accepted, and -1 or 8 give nothing, which leaves
    // setFilterIndex() without effect.
    if (index < 0 || index >= int(std::size(kFilterOptions)))
        return std::nullopt;
    return kFilterOptions[index].filter;
}

int ShareAddPickerModel::filterIndex(czk::FileTypeFilter filter)
{
    for (int i = 0; i < int(std::size(kFilterOptions)); ++i)
        if (kFilterOptions[i].filter == filter)
            return i;
    return 0;
}

bool ShareAddPickerModel::hasActiveSortOrFilter() const
{
    return m_sort != SortKey::nameAsc || m_typeFilter != czk::FileTypeFilter::all;
}

void ShareAddPickerModel::setErrorText(const QString &text)
{
    // Empty text is stored as no message at all, which is what tells showError that there is
    // nothing to show. The signal goes out even for an unchanged text, so the same failure can be
    // announced again after the first was cleared.
    m_errorMessage = text.isEmpty() ? std::nullopt : std::optional(text);
    emit errorMessageChanged();
}

void ShareAddPickerModel::fail(const std::exception_ptr &error)
{
    setErrorText(quorvel::errorText(error));
}

QList<czk::FileItem> ShareAddPickerModel::kept(const QList<czk::FileItem> &items) const
{
    // The folders-only cut happens here, on the received page. A page of 100 entries may leave 30,
    // which is why offsets are counted on the page as received and not on what this returns.
    if (!m_foldersOnly)
        return items;
    QList<czk::FileItem> folders;
    for (const auto &item : items)
        if (item.isFolder)
            folders << item;
    return folders;
}

QVariantList ShareAddPickerModel::crumbs() const
{
    QVariantList crumbs;
    // The first node of the path stands for the root and is replaced by a fixed, translated crumb,
    // so the loop starts at 1. A path of three nodes gives three crumbs with the last one current;
    // a path of none or one gives the root alone, marked current.
    const bool atRoot = m_path.size() < 2;
    crumbs << QVariantMap{{QStringLiteral("id"), QStringLiteral("0")},
                          {QStringLiteral("name"), czk::AppLanguageBundle::localized(QStringLiteral("全部文件"))},
                          {QStringLiteral("current"), atRoot}};
    for (qsizetype i = 1; i < m_path.size(); ++i)
        crumbs << QVariantMap{{QStringLiteral("id"), m_path[i].id},
                              {QStringLiteral("name"), m_path[i].name},
                              {QStringLiteral("current"), i == m_path.size() - 1}};
    return crumbs;
}

QString ShareAddPickerModel::headerTitle(const QString &title) const
{
    // The title is passed in as a translation key and looked up here, so callers hand over the
    // untranslated text.
    if (m_selected.isEmpty())
        return czk::AppLanguageBundle::localized(title);
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("%@（已选 %lld 项）"),
                                                   czk::AppLanguageBundle::localized(title), qint64(m_selected.size()));
}

QString ShareAddPickerModel::footerText() const
{
    if (!m_selected.isEmpty())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"), qint64(m_selected.size()));
    return czk::AppLanguageBundle::localized(m_foldersOnly ? QStringLiteral("勾选要共享的文件夹")
                                                           : QStringLiteral("勾选要添加的文件或文件夹"));
}

QString ShareAddPickerModel::stateKind() const
{
    if (!shownList().isEmpty())
        return QStringLiteral("none");
    if (isSearchActive())
        return m_searching ? QStringLiteral("searching") : QStringLiteral("empty");
    // While a folder loads into an empty list the answer is "none", because showsSpinner() is true
    // in that same state and the two would otherwise overlap.
    return m_isLoading ? QStringLiteral("none") : QStringLiteral("empty");
}

QString ShareAddPickerModel::emptyText() const
{
    if (isSearchActive())
        return czk::AppLanguageBundle::localizedFormat(QStringLiteral("没有找到「%@」相关内容"), m_search);
    return czk::AppLanguageBundle::localized(m_foldersOnly ? QStringLiteral("此目录暂无文件夹") : QStringLiteral("此目录暂无文件"));
}

bool ShareAddPickerModel::showsSpinner() const
{
    return m_isLoading && !isSearchActive() && m_items.isEmpty();
}

int ShareAddPickerModel::filterIndex() const
{
    return filterIndex(m_typeFilter);
}

void ShareAddPickerModel::setSortIndex(int index)
{
    if (index >= 0 && index < int(std::size(kSortOptions)))
        setSort(SortKey(index));
}

void ShareAddPickerModel::setFilterIndex(int index)
{
    if (const auto filter = filterAt(index))
        setTypeFilter(*filter);
}

QVariantList ShareAddPickerModel::sortOptions()
{
    QVariantList list;
    for (const auto &option : kSortOptions)
        list << optionMap(option);
    return list;
}

QVariantList ShareAddPickerModel::filterOptions()
{
    QVariantList list;
    for (const auto &option : kFilterOptions)
        list << optionMap(option.option);
    return list;
}

// ---- ticking

void ShareAddPickerModel::toggle(const QString &id)
{
    // With single selection the set is emptied first and the id put back unless it was the one
    // ticked. Ticking b while a is ticked leaves b; ticking b again leaves nothing.
    if (m_singleSelect) {
        const bool was = m_selected.contains(id);
        m_selected.clear();
        if (!was)
            m_selected.insert(id);
    } else if (!m_selected.remove(id)) {
        m_selected.insert(id);
    }
    emit changed();
}

QStringList ShareAddPickerModel::confirmedIds() const
{
    // The ids come from a hash set, so their order is arbitrary and not that of ticking.
    return QStringList(m_selected.begin(), m_selected.end());
}

// ---- the folder

QCoro::Task<czk::FilePage> ShareAddPickerModel::listPage(QString folderId, qint64 offset)
{
    // Sort and filter as they are now: a later change lists again from the first page.
    const auto service = m_service;
    const czk::FileSort sort = fileSort();
    // Folders-only mode ignores the type filter and asks for everything, leaving the cut to
    // kept(). runSearch() follows the same rule.
    const czk::FileTypeFilter filter = m_foldersOnly ? czk::FileTypeFilter::all : m_typeFilter;
    co_return co_await service->listDirectory(folderId, offset, kPageSize, sort, filter, QString(), false, true, false,
                                              0, false);
}

void ShareAddPickerModel::open(const QString &folderId, bool resetPath)
{
    // The folder id is set before the request goes out, since loadMoreIfNeeded() and reloadShown()
    // work from it. Without resetPath the old crumbs stay up until the first page brings its own
    // path.
    m_currentId = folderId;
    if (resetPath)
        m_path.clear();
    m_fetched = 0;
    m_items.clear();
    startFirstPage(folderId, true);
}

void ShareAddPickerModel::enter(const QString &folderId)
{
    const czk::FileItem *folder = find(folderId);
    if (!folder || !folder->isFolder)
        return;
    // Id and name are copied before the search is cleared. During a search the found folder lies
    // in m_searchResults, which setSearch() empties, so the pointer must not be used after that
    // call.
    const czk::PathNode node{folder->id, folder->name};
    setSearch(QString());
    m_currentId = node.id;
    // The crumb is added at once so that the path reacts without waiting; the answer's own path
    // replaces it when the page arrives.
    m_path.append(node);
    m_fetched = 0;
    m_items.clear();
    startFirstPage(node.id, false);
}

void ShareAddPickerModel::openCrumb(const QString &folderId)
{
    setSearch(QString());
    open(folderId, false);
}

void ShareAddPickerModel::startFirstPage(const QString &folderId, bool reportSuccess)
{
    // Each opening takes a new number. If folder A opens as 1 and B as 2, A's answer finds 2 and
    // is dropped before it touches the list or the loading flag, which by then belongs to B.
    const quint64 generation = ++m_openGeneration;
    m_isLoading = true;
    emit changed();
    QPointer<ShareAddPickerModel> self(this);
    startQueuedTask(this, [self, folderId, generation, reportSuccess]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        std::optional<czk::FilePage> answer;
        std::exception_ptr failure;
        try {
            answer = co_await self->listPage(folderId, 0);
        } catch (...) {
            // The error is kept and handled below, after the generation check, so a failure of a
            // superseded opening raises no alert either.
            failure = std::current_exception();
        }
        // A later opening owns the list now.
        if (!self || generation != self->m_openGeneration)
            co_return;
        self->m_isLoading = false;
        if (answer) {
            self->m_items = self->kept(answer->items);
            // This is the next page's offset and counts entries before the cut: with 100 received
            // and 30 folders kept, the next request must start at 100, not at 30.
            self->m_fetched = answer->items.size();
            self->m_total = answer->totalCount;
            self->m_path = answer->path;
            if (reportSuccess && self->m_errorMessage)
                self->setErrorText(QString());
        } else {
            self->fail(failure);
        }
        emit self->changed();
    });
}

void ShareAddPickerModel::loadMoreIfNeeded()
{
    // The loading flag covers first pages alone. Further pages set no flag, so several rows coming
    // on screen may ask for the same offset; the check on arrival sorts that out.
    if (isSearchActive() || m_fetched >= m_total || m_isLoading)
        return;
    const QString folderId = m_currentId;
    const qint64 offset = m_fetched;
    const quint64 generation = m_openGeneration;
    QPointer<ShareAddPickerModel> self(this);
    startQueuedTask(this, [self, folderId, offset, generation]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        std::optional<czk::FilePage> answer;
        try {
            answer = co_await self->listPage(folderId, offset);
        } catch (...) {
            platform::logCaught("ShareAddPickerModel：列出一页");
            // The next trigger asks for the same offset again.
        }
        if (!self || !answer)
            co_return;
        // Only the next page of the folder still shown: not one of another folder, not twice.
        if (generation != self->m_openGeneration || folderId != self->m_currentId || offset != self->m_fetched)
            co_return;
        self->m_items += self->kept(answer->items);
        self->m_fetched += answer->items.size();
        self->m_total = answer->totalCount;
        emit self->changed();
    });
}

void ShareAddPickerModel::rowAppeared(const QString &id)
{
    const QList<czk::FileItem> &list = shownList();
    qsizetype index = -1;
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].id == id) {
            index = i;
            break;
        }
    // With 100 rows and a margin of 8, rows 92 to 99 ask for more. In a list of eight or fewer any
    // row does, and an id that is not in the visible list asks for nothing.
    if (index < 0 || index < list.size() - kPrefetchRows)
        return;
    if (isSearchActive())
        loadMoreSearchIfNeeded();
    else
        loadMoreIfNeeded();
}

// ---- sort and filter

void ShareAddPickerModel::setSort(SortKey key)
{
    m_sort = key;
    reloadShown();
}

void ShareAddPickerModel::setTypeFilter(czk::FileTypeFilter filter)
{
    m_typeFilter = filter;
    reloadShown();
}

void ShareAddPickerModel::reloadShown()
{
    if (isSearchActive())
        performSearch();
    else
        open(m_currentId, false);
    emit changed();
}

// ---- search

void ShareAddPickerModel::setSearch(const QString &text)
{
    m_search = text;
    searchChanged();
    emit changed();
}

void ShareAddPickerModel::searchChanged()
{
    // The pending wait is cancelled first, so of several quick changes just the last one leads to
    // a search.
    m_searchTask.cancel();
    if (!isSearchActive()) {
        m_searching = false;
        m_searchResults.clear();
        m_searchHasMore = false;
        return;
    }
    // Set before the wait rather than after it, so an empty list reads "searching" at once. It
    // also holds back loadMoreSearchIfNeeded(), whose offset still belongs to the former text.
    m_searching = true;
    m_searchTask = m_lifetime.child();
    // The wait starts now, on the injected clock; a later change of the text cancels it.
    debounce(this, m_clock, m_searchTask);
}

QCoro::Task<void> ShareAddPickerModel::debounce(QPointer<ShareAddPickerModel> self, std::shared_ptr<platform::Clock> clock,
                                                platform::CancelToken token)
{
    try {
        // The coroutine is static and holds the clock itself, so it can outlive the model while it
        // waits. A cancelled wait leaves through the catch and starts no search.
        co_await clock->sleep(kSearchDebounce, token);
    } catch (...) {
        platform::logCaught("ShareAddPickerModel：等待搜索停顿结束");
        co_return;
    }
    if (self && !token.isCancelled())
        self->performSearch();
}

void ShareAddPickerModel::performSearch()
{
    const QString query = czk::trimmedSpacesAndTabs(m_search);
    if (query.isEmpty()) {
        m_searching = false;
        m_searchResults.clear();
        m_searchHasMore = false;
        emit changed();
        return;
    }
    // Offset, total and hits go back together, because runSearch() reads its offset from here and
    // appends to whatever hits it finds.
    m_searchOffset = 0;
    m_searchTotal = 0;
    m_searchResults.clear();
    emit changed();
    runSearch(query, true, false);
}

void ShareAddPickerModel::loadMoreSearchIfNeeded()
{
    if (!isSearchActive() || !m_searchHasMore || m_loadingMoreSearch || m_searching)
        return;
    const QString query = czk::trimmedSpacesAndTabs(m_search);
    if (query.isEmpty())
        return;
    // Raised before the request, so rows that appear meanwhile do not ask for the same offset
    // again; runSearch() lowers it when the request ends.
    m_loadingMoreSearch = true;
    emit changed();
    runSearch(query, false, true);
}

// The two flags name the state this request must end: the first page ends the searching state, a
// later page the loading of more.
void ShareAddPickerModel::runSearch(const QString &query, bool endsSearching, bool endsLoadingMore)
{
    QPointer<ShareAddPickerModel> self(this);
    const auto service = m_service;
    const qint64 offset = m_searchOffset;
    const czk::FileTypeFilter filter = m_foldersOnly ? czk::FileTypeFilter::all : m_typeFilter;
    startQueuedTask(this, [self, service, query, offset, filter, endsSearching, endsLoadingMore]() -> QCoro::Task<void> {
        std::optional<czk::FilePage> answer;
        std::exception_ptr failure;
        try {
            answer = co_await service->search(query, QStringLiteral("0"), offset, kPageSize, filter, QString());
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (answer) {
            // Hits for a text no longer in the box are dropped.
            if (czk::trimmedSpacesAndTabs(self->m_search) == query) {
                self->m_searchTotal = answer->totalCount;
                self->m_searchOffset += answer->items.size();
                self->m_searchResults += self->kept(answer->items);
                // For a total of 250 in pages of 100, the offset goes 100, 200, 250 and the last
                // page ends the paging. An empty page ends it too, since it would leave the offset
                // where it is and the same request would repeat.
                self->m_searchHasMore = self->m_searchOffset < self->m_searchTotal && !answer->items.isEmpty();
            }
        } else {
            self->fail(failure);
            self->m_searchHasMore = false;
        }
        if (endsSearching)
            self->m_searching = false;
        // Done after a failure and after dropped hits as well; otherwise the flag would stay up
        // and block each later page.
        if (endsLoadingMore)
            self->m_loadingMoreSearch = false;
        emit self->changed();
    });
}

} // namespace quorvel
