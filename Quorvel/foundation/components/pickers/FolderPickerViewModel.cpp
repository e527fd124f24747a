/*
 * Holds the folder picker's state and turns each change of it into a listing, a search or a saved
 * preference. Nothing can be listed until configure() has built the file service; attach() does
 * that once for the QML route and then runs start(), which reads the shortcuts and lists the root.
 * Navigation writes the current id and entered name first, then calls load(), whose generation
 * counter drops late answers. The narrower change signals all feed viewChanged, which refills the
 * row model from either the folders or the search results. Coroutines hold a QPointer to the
 * model, because it can be destroyed while they wait.
 */
#include "Quorvel/foundation/components/pickers/FolderPickerViewModel.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/fileops/ShortcutEntry.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/FolderPickerStores.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServicesSource.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "platform/async/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogCaught.h"

namespace quorvel {

namespace {

// The same id that the header gives m_currentId at first and that canGoUp() compares with; the
// three have to agree.
const QString kRoot = QStringLiteral("0");

FolderPickerViewModel::Dependencies dependenciesOf(const ScreenServices &services)
{
    std::optional<qint64> userId;
    // The live account session wins over the one stored with the API client. With neither, the id
    // stays empty and preferences are loaded and saved without a user.
    if (services.account.session())
        userId = services.account.session()->userId;
    else if (auto stored = services.api.sessionStore().session())
        userId = stored->userId;
    return FolderPickerViewModel::Dependencies{&services.api, services.clock, &services.defaults, userId};
}

// These words are what savePreferences() stores and applyStoredPreferences() compares with, so a
// change here must be made there too.
QString timeColumnRaw(FolderPickerViewModel::TimeColumn column)
{
    switch (column) {
    case FolderPickerViewModel::TimeColumn::created:
        return QStringLiteral("created");
    case FolderPickerViewModel::TimeColumn::opened:
        return QStringLiteral("opened");
    case FolderPickerViewModel::TimeColumn::modified:
        break;
    }
    // Reached for modified, and for a number outside the enum, which selectTimeColumnAt() can pass
    // in by its cast.
    return QStringLiteral("modified");
}

QString filterRaw(FolderPickerViewModel::FilterKey filter)
{
    switch (filter) {
    case FolderPickerViewModel::FilterKey::shortcut:
        return QStringLiteral("shortcut");
    case FolderPickerViewModel::FilterKey::starred:
        return QStringLiteral("starred");
    case FolderPickerViewModel::FilterKey::all:
        break;
    }
    return QStringLiteral("all");
}

} // namespace

FolderPickerViewModel::FolderPickerViewModel(QObject *parent) : QObject(parent)
{
    // Signal chained to signal: a sheet binding needs viewChanged alone. Error and pane changes
    // are not in the list, so they do not refill the rows.
    for (auto signal : {&FolderPickerViewModel::foldersChanged, &FolderPickerViewModel::searchChanged,
                        &FolderPickerViewModel::searchResultsChanged, &FolderPickerViewModel::sortChanged,
                        &FolderPickerViewModel::filterChanged, &FolderPickerViewModel::timeColumnChanged,
                        &FolderPickerViewModel::viewModeChanged, &FolderPickerViewModel::blockedIdsChanged})
        connect(this, signal, this, &FolderPickerViewModel::viewChanged);
    connect(this, &FolderPickerViewModel::viewChanged, this, [this] {
        m_rows.setBlockedIds(m_blockedIds);
        m_rows.setItems(search().isEmpty() ? m_folders : searchResults());
    });
    // The time column and the root's name are looked up here: a language switch reads them
    // again (the sheet's titles follow it too).
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] { emit foldersChanged(); });
}

FolderPickerViewModel::FolderPickerViewModel(Dependencies dependencies, QSet<QString> blockedIds, QObject *parent)
    : FolderPickerViewModel(parent)
{
    // Set before configure(), whose stored preferences can already emit viewChanged and so hand
    // the blocked ids to the rows. This route does not call start(); the caller runs it to read
    // the shortcuts and list the root.
    m_blockedIds = std::move(blockedIds);
    configure(std::move(dependencies));
}

FolderPickerViewModel::FolderPickerViewModel(const ScreenServices &services, QSet<QString> blockedIds, QObject *parent)
    : FolderPickerViewModel(parent)
{
    m_blockedIds = std::move(blockedIds);
    configure(dependenciesOf(services));
}

FolderPickerViewModel::~FolderPickerViewModel() = default;

void FolderPickerViewModel::configure(Dependencies dependencies)
{
    m_deps = std::move(dependencies);
    // The search box is given this clock below, so a missing one is filled in first.
    if (!m_deps.clock)
        m_deps.clock = platform::SystemClock::shared();
    m_userId = m_deps.userId;
    // The client is dereferenced here, so it must not be null and has to outlive the service.
    m_fileService = std::make_unique<czk::FileService>(*m_deps.client);
    QPointer<FolderPickerViewModel> self(this);
    m_searchBox.setUp(PickerSearch::Setup{
        m_fileService.get(), m_deps.clock, czk::FileTypeFilter::all,
        [self](const czk::FileItem &item) {
            // A search hit must be a folder, not blocked, and pass the current filter. This
            // differs from the folder listing, which keeps blocked folders and marks them.
            return self && item.isFolder && !self->isBlocked(item.id) && !self->applyFilter({item}).isEmpty();
        },
        [self](const std::exception_ptr &error) {
            if (self)
                self->fail(error);
        }});
    // The unique connection keeps a second configure() from doubling the signal.
    connect(&m_searchBox, &PickerSearch::changed, this, &FolderPickerViewModel::searchResultsChanged,
            Qt::UniqueConnection);
    // Comes last: the setters it calls may reload, which needs the file service and the search box
    // in place.
    applyStoredPreferences();
}

void FolderPickerViewModel::applyStoredPreferences()
{
    if (!m_deps.defaults)
        return;
    // Read once, before any setter runs. Each save writes all five values, so the save made by
    // setSort() still holds the default column, mode and filter; the steps below work from this
    // copy and put the stored ones back.
    const auto stored = FolderPickerPreferences::load(*m_deps.defaults, m_userId);
    if (!stored)
        return;
    // Each through its setter, as a change made by hand: what differs from the defaults is
    // saved back and relists the root.
    if (const auto field = czk::FileSort::fieldFromRaw(stored->sortField))
        setSort(czk::FileSort{*field, stored->ascending});
    // An unknown word matches no branch and leaves the current value, as for the view mode and
    // filter below.
    if (stored->timeColumn == QLatin1String("modified"))
        setTimeColumn(TimeColumn::modified);
    else if (stored->timeColumn == QLatin1String("created"))
        setTimeColumn(TimeColumn::created);
    else if (stored->timeColumn == QLatin1String("opened"))
        setTimeColumn(TimeColumn::opened);
    if (stored->viewMode == QLatin1String("list"))
        setViewMode(ViewMode::list);
    else if (stored->viewMode == QLatin1String("grid"))
        setViewMode(ViewMode::grid);
    if (stored->filter == QLatin1String("all"))
        setFilter(FilterKey::all);
    else if (stored->filter == QLatin1String("shortcut"))
        setFilter(FilterKey::shortcut);
    else if (stored->filter == QLatin1String("starred"))
        setFilter(FilterKey::starred);
}

void FolderPickerViewModel::detach(QCoro::Task<void> task)
{
    // Eager tasks run on by themselves; the handle is not needed.
    Q_UNUSED(task);
}

QString FolderPickerViewModel::currentName(const QString &rootName) const
{
    if (m_currentId == kRoot)
        return rootName;
    // While a listing runs, the path still belongs to the folder before. Going from A into B, the
    // last step is A until B's answer arrives, so the name comes from m_enteredName.
    if (!m_path.isEmpty() && m_path.last().id == m_currentId)
        return m_path.last().name;
    return m_enteredName;
}

QString FolderPickerViewModel::currentName() const
{
    return currentName(czk::AppLanguageBundle::localized(QStringLiteral("全部文件")));
}

// ---- setters

void FolderPickerViewModel::setSort(czk::FileSort sort)
{
    // An equal sort stops here, so choosing the same one again neither saves nor relists.
    if (!setIfChanged(m_sort, sort))
        return;
    emit sortChanged();
    savePreferences();
    reload();
}

void FolderPickerViewModel::setFilter(FilterKey filter)
{
    if (!setIfChanged(m_filter, filter))
        return;
    emit filterChanged();
    savePreferences();
    // m_folders holds just the folders that passed the old filter, so a wider one cannot be worked
    // out from it; the folder has to be listed again.
    reload();
}

void FolderPickerViewModel::setTimeColumn(TimeColumn column)
{
    // Changes which time is shown, not the order, so nothing is relisted; selectTimeColumn() does
    // both. An unchanged column is still announced and saved.
    m_timeColumn = column;
    emit timeColumnChanged();
    savePreferences();
}

void FolderPickerViewModel::setViewMode(ViewMode mode)
{
    m_viewMode = mode;
    emit viewModeChanged();
    savePreferences();
}

void FolderPickerViewModel::setSearch(const QString &text)
{
    m_searchBox.setText(text);
    // Follows the new text, because the viewChanged handler reads search() to choose between
    // folders and results.
    emit searchChanged();
}

void FolderPickerViewModel::clearError()
{
    if (!m_errorMessage)
        return;
    m_errorMessage.reset();
    emit errorMessageChanged();
}

void FolderPickerViewModel::fail(const std::exception_ptr &error)
{
    // The message stays until clearError() or the next failure; a listing that succeeds does not
    // remove it.
    m_errorMessage = quorvel::errorText(error);
    emit errorMessageChanged();
}

void FolderPickerViewModel::setLoading(bool loading)
{
    m_isLoading = loading;
    // Emitted even when the flag does not change. This signal also announces the current id, name,
    // path and folders that callers wrote just before, so skipping equal values would leave the
    // sheet showing the old folder.
    emit foldersChanged();
}

// ---- listing

QCoro::Task<void> FolderPickerViewModel::start()
{
    QPointer<FolderPickerViewModel> self(this);
    QSet<QString> shortcuts;
    try {
        const auto entries = co_await m_fileService->listShortcuts();
        for (const auto &entry : entries)
            shortcuts.insert(entry.fileId);
    } catch (...) {
        platform::logCaught("FolderPickerViewModel：列出快捷方式");
        // Without shortcuts the shortcut filter shows nothing; no message.
        shortcuts.clear();
    }
    // The model may have been destroyed during the wait, so no member is touched before this
    // check.
    if (!self)
        co_return;
    // The shortcut filter goes by this set, which is filled here alone; it shows the shortcuts as
    // they were when start() ran.
    m_shortcutIds = shortcuts;
    m_currentId = kRoot;
    m_enteredName.clear();
    co_await load(kRoot);
}

// The id is taken by value because the coroutine outlives the caller's string.
QCoro::Task<void> FolderPickerViewModel::load(QString folderId)
{
    QPointer<FolderPickerViewModel> self(this);
    // Entering A takes number 1 and then B takes number 2. When A's answer arrives, 1 no longer
    // matches 2, so its folders, its error and its end of loading are all dropped.
    const quint64 generation = ++m_listingGeneration;
    setLoading(true);
    // Kept instead of reported in the catch block, so that a listing already overtaken shows no
    // message.
    std::exception_ptr error;
    czk::FilePage page;
    try {
        page = co_await listForPicker(*m_fileService, folderId, m_sort);
    } catch (...) {
        error = std::current_exception();
    }
    // A later listing has taken over: its answer is the one to show.
    if (!self || generation != m_listingGeneration)
        co_return;
    // A failure leaves the folders and path of the last good listing in place.
    if (error) {
        fail(error);
    } else {
        QList<czk::FileItem> folders;
        for (const auto &item : page.items) {
            if (item.isFolder)
                folders.append(item);
        }
        m_folders = applyFilter(folders);
        m_path = page.path;
    }
    // Runs after the folders and path are written, since its signal is what publishes them.
    setLoading(false);
}

QList<czk::FileItem> FolderPickerViewModel::applyFilter(const QList<czk::FileItem> &items) const
{
    QList<czk::FileItem> kept;
    for (const auto &item : items) {
        // Shortcuts are recognised by id from the set start() filled, starred folders by the
        // item's own flag. The order of the items is kept.
        const bool passes = m_filter == FilterKey::all || (m_filter == FilterKey::shortcut && m_shortcutIds.contains(item.id))
                            || (m_filter == FilterKey::starred && item.isStarred);
        if (passes)
            kept.append(item);
    }
    return kept;
}

void FolderPickerViewModel::reload()
{
    // Setters can run from QML before any services are given; the value is then kept and nothing
    // is listed.
    if (!m_fileService)
        return;
    // With search text the results are on show, so the search is run again in place of the folder
    // listing.
    if (hasSearchText())
        m_searchBox.run();
    else
        detach(load(m_currentId));
}

// ---- sort, time column, preferences

void FolderPickerViewModel::selectTimeColumn(TimeColumn column)
{
    // The direction is kept: sorted ascending by another field, choosing created gives created,
    // ascending. If the sort already matches, setSort() does nothing and the list is not fetched
    // again.
    setTimeColumn(column);
    setSort(czk::FileSort{sortField(column), m_sort.ascending});
}

void FolderPickerViewModel::toggleTimeColumnSort()
{
    const auto field = sortField(m_timeColumn);
    // The first press sorts by the column descending, newest first; pressing again turns the
    // direction round.
    setSort(m_sort.field == field ? czk::FileSort{field, !m_sort.ascending} : czk::FileSort{field, false});
}

bool FolderPickerViewModel::isSortedByTimeColumn() const
{
    return m_sort.field == sortField(m_timeColumn);
}

bool FolderPickerViewModel::hasCustomSortOrFilter() const
{
    // Measured against a default-made FileSort; the time column and view mode do not count as
    // custom.
    return !(m_sort == czk::FileSort{} && m_filter == FilterKey::all);
}

void FolderPickerViewModel::savePreferences()
{
    if (!m_deps.defaults)
        return;
    // The whole record is written whichever value changed. The fields are filled by position, so
    // their order must follow that of Value.
    FolderPickerPreferences::save(*m_deps.defaults,
                                  FolderPickerPreferences::Value{czk::FileSort::toRaw(m_sort.field), m_sort.ascending,
                                                                 timeColumnRaw(m_timeColumn),
                                                                 m_viewMode == ViewMode::grid ? QStringLiteral("grid")
                                                                                              : QStringLiteral("list"),
                                                                 filterRaw(m_filter)},
                                  m_userId);
}

// ---- new folder and navigation

QCoro::Task<void> FolderPickerViewModel::createFolder(QString name)
{
    QPointer<FolderPickerViewModel> self(this);
    std::exception_ptr error;
    QString newId;
    try {
        // The parent is the folder current at the call.
        newId = co_await m_fileService->createFolder(m_currentId, name);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    // On failure the sheet stays in the parent and shows the message.
    if (error) {
        fail(error);
        co_return;
    }
    // The new folder becomes current before it is listed. The path still ends at the parent then,
    // so the entered name is what currentName() returns.
    m_currentId = newId;
    m_enteredName = name;
    co_await load(newId);
}

void FolderPickerViewModel::submitNewFolder(const QString &name)
{
    const QString trimmed = PickerSearch::trimmed(name);
    if (trimmed.isEmpty() || !m_fileService)
        return;
    detach(createFolder(trimmed));
}

void FolderPickerViewModel::enter(const QString &id, const QString &name)
{
    if (!m_fileService)
        return;
    // Cleared first, so that the rows go back from search results to the folder listing.
    setSearch(QString());
    m_currentId = id;
    m_enteredName = name;
    detach(load(id));
}

void FolderPickerViewModel::openPathStep(const QString &id)
{
    if (!m_fileService || id == m_currentId)
        return;
    // The name is taken from the old path, so the title is right even if the listing fails. The
    // root may find no step, which does no harm: currentName() does not use the entered name for
    // it.
    for (const auto &step : m_path) {
        if (step.id == id)
            m_enteredName = step.name;
    }
    m_currentId = id;
    detach(load(id));
}

// ---- QML

void FolderPickerViewModel::setPane(QObject *pane)
{
    if (!setIfChanged(m_pane, pane))
        return;
    emit paneChanged();
    auto *source = qobject_cast<ScreenServicesSource *>(pane);
    // A pane that is no ScreenServicesSource gives no services, and attach() then leaves the model
    // as it was.
    attach(source ? source->servicesForScreens() : std::nullopt);
}

void FolderPickerViewModel::setServicesHandle(ScreenServicesHandle *services)
{
    if (m_servicesHandle == services)
        return;
    m_servicesHandle = services;
    emit paneChanged();
    if (services)
        attach(services->services());
}

void FolderPickerViewModel::attach(const std::optional<ScreenServices> &given)
{
    // The file service doubles as the mark of a configured model: a second pane or handle changes
    // nothing here.
    if (!given || m_fileService)
        return;
    // Must precede loadRecentTargets(), which reads the defaults and user id set by it.
    configure(dependenciesOf(*given));
    loadRecentTargets();
    // start() waits for the shortcuts before load() raises the flag; without this the sheet would
    // show an empty list that is not loading.
    setLoading(true);
    detach(start());
}

QStringList FolderPickerViewModel::blockedIdList() const
{
    QStringList ids(m_blockedIds.begin(), m_blockedIds.end());
    // A QSet has no fixed order; sorting gives QML the same list for the same ids.
    ids.sort();
    return ids;
}

void FolderPickerViewModel::setBlockedIdList(const QStringList &ids)
{
    m_blockedIds = QSet<QString>(ids.begin(), ids.end());
    emit blockedIdsChanged();
    // The folder rows carry a blocked flag, and their property listens to this signal.
    emit foldersChanged();
}

QString FolderPickerViewModel::pathText() const
{
    QStringList names;
    for (const auto &step : m_path)
        names << step.name;
    // Before the first listing there is no path, so the root's name stands in. Steps named Docs
    // and Plans give "Docs / Plans".
    if (names.isEmpty())
        names << czk::AppLanguageBundle::localized(QStringLiteral("全部文件"));
    return names.join(QStringLiteral(" / "));
}

QVariantList FolderPickerViewModel::folderRows() const
{
    QVariantList rows;
    for (const czk::FileItem &folder : m_folders) {
        rows << QVariantMap{{QStringLiteral("id"), folder.id},
                            {QStringLiteral("name"), folder.name},
                            {QStringLiteral("blocked"), isBlocked(folder.id)}};
    }
    return rows;
}

void FolderPickerViewModel::goUp()
{
    // For a path of root, A, B the size is 3, so index 1 is taken and A opens. With a shorter
    // path, any folder but the root goes straight to the root.
    if (m_path.size() >= 2)
        openPathStep(m_path[m_path.size() - 2].id);
    else if (m_currentId != kRoot)
        openPathStep(kRoot);
}

} // namespace quorvel
