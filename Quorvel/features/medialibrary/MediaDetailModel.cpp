/*
 * Keeps the state of one media detail page and runs the page's requests against the library
 * service. Reads and actions go out through overLibrary as coroutines, and their answers are
 * written back on the model, with changed() telling the page to read its properties again. Three
 * counters, for loads, files and children, decide whether an answer that comes back late may still
 * be written. Action calls pass through perform, which turns a thrown failure into the action
 * error and a false result. Code that resumes after an await has to check its QPointer before
 * touching the model, because the page can close while a request is running. The end of the file
 * holds the per-library child lists that the model uses through the MediaDetailChildren interface.
 */
#include "Quorvel/features/medialibrary/MediaDetailModel.h"

#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/PickerSearch.h"
#include "Quorvel/features/medialibrary/MediaLibraryCall.h"
#include "Quorvel/features/medialibrary/MediaPlayed.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/DownloadRefusalNotice.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/log/LogCaught.h"

#include <QVariantMap>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {

// Awaits a task and keeps its failure instead of throwing it.
template<typename T>
QCoro::Task<std::optional<T>> settled(QCoro::Task<T> task, std::exception_ptr *failure)
{
    // The failure is written through a pointer into the caller's frame, so the caller has to await
    // this task before that frame ends. A result of nullopt goes together with a set failure.
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return std::nullopt;
}

// A failure is logged and becomes an empty list, so missing categories do not make a page load
// fail. It takes the channel and client as arguments and touches no model, so it can finish after
// the page has closed.
QCoro::Task<QList<czk::ListenRelatedCategory>> categoriesOrNone(qint64 channelId, czk::APIClient &client,
                                                                 platform::CancelToken token)
{
    try {
        co_return co_await overLibrary<QList<czk::ListenRelatedCategory>>(
            channelId, client, [token](auto &service) { return service.fetchRelatedCategories(token); });
    } catch (...) {
        platform::logCaught("MediaDetailModel：读取相关分类");
    }
    co_return QList<czk::ListenRelatedCategory>();
}

} // namespace

// The toast's initializer reads m_services and passes m_lifetime. That works because the class
// declares m_toast after both, and members are initialized in declaration order; moving it above
// them would hand it unconstructed members. The clock lambda holds its own copy of the clock.
MediaDetailModel::MediaDetailModel(ScreenServices services, qint64 channelId, bool trimsDescription, qint64 multimediaId,
                                   QString initialTitle, QUrl initialCoverURL, bool isCollection,
                                   std::unique_ptr<MediaDetailChildren> children, QObject *parent)
    : QObject(parent), m_services(services), m_channelId(channelId), m_trimsDescription(trimsDescription),
      m_multimediaId(multimediaId), m_initialTitle(std::move(initialTitle)),
      m_initialCoverURL(std::move(initialCoverURL)), m_isCollection(isCollection), m_children(std::move(children)),
      m_toast(new FilesToast([clock = m_services.clock] { return clock; }, m_lifetime, this))
{
    connect(m_toast, &FilesToast::changed, this, &MediaDetailModel::toastChanged);
}

MediaDetailModel::~MediaDetailModel()
{
    // Cancelling in the destructor body happens while the members still exist, so a coroutine that
    // resumes during this call does not find them destroyed.
    m_lifetime.cancel();
}

czk::APIClient &MediaDetailModel::client() const
{
    return m_services.api;
}

QString MediaDetailModel::title() const
{
    // Once a detail is loaded its title wins, even an empty one. The cover differs: it falls back
    // to the initial URL when the detail carries none.
    return m_detail ? m_detail->title : m_initialTitle;
}

QUrl MediaDetailModel::coverUrl() const
{
    if (m_detail && m_detail->coverURL)
        return *m_detail->coverURL;
    return m_initialCoverURL;
}

qint64 MediaDetailModel::totalFilesSize() const
{
    qint64 total = 0;
    for (const czk::ListenFile &file : m_files)
        total += file.fileSize;
    return total;
}

QStringList MediaDetailModel::typeNames() const
{
    QStringList names;
    if (m_detail) {
        for (const czk::ListenType &type : m_detail->types)
            names << type.name;
    }
    return names;
}

QStringList MediaDetailModel::extraTexts() const
{
    QStringList texts;
    if (!m_detail)
        return texts;
    const czk::ListenExtraInfo &extra = m_detail->extra;
    // The labels are the Chinese source texts, looked up in the language bundle on each call. The
    // table points into m_detail, so it is valid just for the length of this call.
    const std::pair<const char *, const std::optional<QString> *> fields[] = {
        {"版本", &extra.version}, {"音质", &extra.timbre}, {"声道", &extra.track}, {"场景", &extra.scene}};
    for (const auto &[label, value] : fields) {
        // Both an absent value and an empty one are left out, so no label appears with nothing
        // behind it.
        if (*value && !(*value)->isEmpty())
            texts << AppLanguageBundle::localized(QString::fromUtf8(label)) + QStringLiteral("：") + **value;
    }
    return texts;
}

QString MediaDetailModel::description() const
{
    if (!m_detail || !m_detail->description)
        return {};
    return m_trimsDescription ? m_detail->description->trimmed() : *m_detail->description;
}

QString MediaDetailModel::errorText(const std::exception_ptr &failure)
{
    // The namespace must be spelled out: a plain errorText here would find this member first and
    // call itself without end.
    return quorvel::errorText(failure);
}

void MediaDetailModel::clearActionError()
{
    // With nothing to clear, no changed() goes out, so the page does not re-read its properties
    // for nothing.
    if (!m_actionError)
        return;
    m_actionError.reset();
    emit changed();
}

void MediaDetailModel::setActionError(const std::exception_ptr &failure)
{
    m_actionError = errorText(failure);
    emit changed();
}

void MediaDetailModel::clearInfoMessage()
{
    if (!m_infoMessage)
        return;
    m_infoMessage.reset();
    emit changed();
}

void MediaDetailModel::setFiles(QList<czk::ListenFile> files)
{
    // Raising the number makes any listing still being fetched stale, so it cannot overwrite the
    // list an action has just put in place. Use this for local edits of the files instead of
    // assigning m_files.
    ++m_filesGeneration;
    m_files = std::move(files);
}

// ---- loading

QCoro::Task<QList<czk::ListenFile>> MediaDetailModel::fetchAllFiles(platform::CancelToken token)
{
    // The channel, id and client are copied out before the first await, so the paging call itself
    // needs nothing from the model. The sort order is the exception, and it is read after self has
    // been checked.
    QPointer<MediaDetailModel> self(this);
    const qint64 channelId = m_channelId;
    const qint64 id = m_multimediaId;
    czk::APIClient &apiClient = client();
    QList<czk::ListenFile> all;
    qint64 offset = 0;
    for (;;) {
        // The order is read afresh for every page.
        const czk::ListenFileSort sort = self->m_sort;
        // Pages read under two different orders could end up in one list. setSort raises the files
        // number through reloadFiles, so the caller holding such a mixed list discards it.
        const bool ascending = self->m_asc;
        const czk::ListenFilePage page = co_await overLibrary<czk::ListenFilePage>(
            channelId, apiClient, [=](auto &service) { return service.fetchFiles(id, sort, ascending, offset, kFilePageSize, token); });
        // When the page has closed, the part gathered so far is returned; callers check their own
        // QPointer and do not use it.
        if (!self)
            co_return all;
        all.append(page.files);
        // With 250 files the offsets asked for are 0, 100 and 200, and the loop ends when 250 are
        // held. The empty-page test ends it if the service reports more than it delivers. The
        // offset test is a ceiling: 20000 still passes, 20100 is fetched and then stops the loop,
        // so at most 202 pages are read.
        if (page.files.isEmpty() || all.size() >= page.totalCount || offset > kLastPagedOffset)
            break;
        offset += kFilePageSize;
    }
    co_return all;
}

QCoro::Task<void> MediaDetailModel::load(bool showsLoading)
{
    QPointer<MediaDetailModel> self(this);
    // If one load takes number 1 and a second takes 2 before the first has finished, the first
    // finds 1 against 2 on resuming and writes nothing.
    const quint64 generation = ++m_loadGeneration;
    // Raising this here also makes an earlier reloadFiles stale. The reverse holds too: a sort
    // change during this load raises it again, and the load then leaves the files alone.
    const quint64 filesGeneration = ++m_filesGeneration;
    const quint64 childrenGeneration = ++m_childrenGeneration;
    // Without a detail there is nothing to show yet, so even a quiet load counts as loading. The
    // value is assigned outright, so a quiet load over a shown detail also ends the loading state
    // of the load it replaces.
    m_isLoading = showsLoading || !m_detail;
    m_errorMessage.reset();
    emit changed();

    // The four parts are asked for at once; a failed detail or file listing cancels the rest.
    platform::CancelToken token = m_lifetime.child();
    const qint64 id = m_multimediaId;
    std::exception_ptr detailFailure;
    std::exception_ptr filesFailure;
    // QCoro tasks start running when they are created, so the requests overlap although they are
    // awaited one after another below. The tasks write into the two failure variables of this
    // frame, which is why both are awaited before any return.
    auto detailTask = settled(overLibrary<czk::ListenDetail>(m_channelId, client(),
                                                             [id, token](auto &service) { return service.fetchDetail(id, token); }),
                              &detailFailure);
    auto filesTask = settled(fetchAllFiles(token), &filesFailure);
    auto childrenTask = m_children->fetch(client(), id, token);
    auto categoriesTask = categoriesOrNone(m_channelId, client(), token);

    std::optional<czk::ListenDetail> detail = co_await std::move(detailTask);
    // Just this load's own child token is cancelled, not m_lifetime, so later requests of the page
    // can still run. The remaining tasks are awaited all the same and end early if they heed the
    // token.
    if (detailFailure)
        token.cancel();
    std::optional<QList<czk::ListenFile>> files = co_await std::move(filesTask);
    if (filesFailure)
        token.cancel();
    // Nothing has changed in the child list yet. The fetched children sit inside the writer until
    // the checks below allow it to run.
    MediaDetailChildren::Writer writeChildren = co_await std::move(childrenTask);
    QList<czk::ListenRelatedCategory> categories = co_await std::move(categoriesTask);

    // A newer load has begun: its answer is the one to show.
    if (!self || generation != self->m_loadGeneration)
        co_return;
    self->m_isLoading = false;
    // The detail's failure is preferred because cancelling after it can make the file listing fail
    // as well, and that second failure would hide the cause. On either failure the detail, files,
    // children and categories shown before stay.
    if (const std::exception_ptr failure = detailFailure ? detailFailure : filesFailure) {
        // A cancellation is not an error to show, but the loading state has ended either way, so
        // changed() is still sent.
        if (!platform::isCancellation(failure))
            self->m_errorMessage = errorText(failure);
        emit self->changed();
        co_return;
    }
    self->m_detail = std::move(detail);
    // The value 2 hides the cover; any other value shows it.
    self->m_showCover = self->m_detail->enableCover != 2;
    // Files or children an action changed after this load began stay as they are.
    if (filesGeneration == self->m_filesGeneration)
        self->m_files = std::move(*files);
    // The writer refers to the children object owned by the model, so it may run just here, after
    // self has been found alive.
    if (childrenGeneration == self->m_childrenGeneration)
        writeChildren();
    self->m_categories = std::move(categories);
    emit self->changed();
}

void MediaDetailModel::startLoad(bool showsLoading)
{
    // QCoro keeps the coroutine running after its task object is dropped. This gives QML a plain
    // void call; the outcome arrives through the properties and changed(). The other start and At
    // methods work the same way.
    auto task = load(showsLoading);
    Q_UNUSED(task);
}

void MediaDetailModel::setSort(czk::ListenFileSort sort, bool ascending)
{
    if (sort == m_sort && ascending == m_asc)
        return;
    // The new order has to be stored before the reload starts, since fetchAllFiles reads it from
    // the model. The first changed() lets the sort control follow at once, while the old files
    // stay until the answer lands.
    m_sort = sort;
    m_asc = ascending;
    emit changed();
    auto task = reloadFiles();
    Q_UNUSED(task);
}

void MediaDetailModel::setSortRaw(const QString &sort, bool ascending)
{
    // A sort name that does not parse is ignored and the current order stays.
    if (const auto parsed = czk::fileSortFromRaw(sort))
        setSort(*parsed, ascending);
}

QCoro::Task<void> MediaDetailModel::reloadFiles()
{
    QPointer<MediaDetailModel> self(this);
    const quint64 generation = ++m_filesGeneration;
    QList<czk::ListenFile> files;
    std::exception_ptr failure;
    try {
        files = co_await fetchAllFiles(m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    // This test comes before the failure is looked at, so a reload that was overtaken reports no
    // error either.
    if (!self || generation != self->m_filesGeneration)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure)) {
            // The failure goes to the action error and not to errorMessage, because the page still
            // has its earlier files to show.
            self->m_actionError = errorText(failure);
            emit self->changed();
        }
        co_return;
    }
    self->m_files = std::move(files);
    emit self->changed();
}

// ---- playing

void MediaDetailModel::playAt(int index)
{
    if (index >= 0 && index < m_files.size())
        play(m_files[index]);
}

void MediaDetailModel::playAll()
{
    if (!m_files.isEmpty())
        play(m_files.front());
}

void MediaDetailModel::downloadAt(int index)
{
    // An index from QML may be out of date after the list has changed, so it is checked here
    // instead of trusted.
    if (index < 0 || index >= m_files.size() || m_files[index].pickCode.isEmpty())
        return;
    m_services.destinations.download(m_files[index].asFileItem(), tellDownloadRefusal(this, [this](UiText reason) {
                                         m_toast->show(std::move(reason), true);
                                     }));
}

void MediaDetailModel::markVisited(const czk::ListenFile &file)
{
    // Every channel other than the video library's is handled as the audio library.
    if (m_channelId == czk::WatchLibrary::channelId)
        sendPlayedMark<czk::WatchLibrary>(m_services.api, m_multimediaId, file.fileId, m_lifetime.child());
    else
        sendPlayedMark<czk::ListenLibrary>(m_services.api, m_multimediaId, file.fileId, m_lifetime.child());
}

// ---- actions

QCoro::Task<bool> MediaDetailModel::perform(QCoro::Task<void> call)
{
    // The call is already running when it arrives here; this just waits for its end. False means
    // either a failure or a closed page, so a caller that wants to touch the model after false has
    // to check its own QPointer first.
    QPointer<MediaDetailModel> self(this);
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    // A cancelled action is reported too: only the page's end cancels, and then nothing is left.
    if (failure) {
        self->m_actionError = errorText(failure);
        emit self->changed();
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> MediaDetailModel::moveFile(czk::ListenFile file, int by)
{
    qsizetype found = -1;
    for (qsizetype n = 0; n < m_files.size(); ++n) {
        if (m_files[n].fileId == file.fileId) {
            found = n;
            break;
        }
    }
    // The target is computed before the file is known to be found: a missing file with by = 1
    // gives -1 + 1 = 0, which looks valid, so the test for found below is needed as well.
    const qsizetype target = found + by;
    if (found < 0 || target < 0 || target >= m_files.size())
        co_return;
    QList<czk::ListenFile> moved = m_files;
    // This swaps two rows and does not shift those between them, which amounts to a move for steps
    // of one place.
    moved.swapItemsAt(found, target);
    setFiles(moved);
    emit changed();
    // The service receives the ids of the whole list, not just the two that were swapped. No
    // QPointer is needed in this method, as the model is not touched after the await.
    QStringList order;
    for (const czk::ListenFile &each : m_files)
        order << each.fileId;
    const qint64 id = m_multimediaId;
    co_await perform(overLibrary<void>(m_channelId, client(), [id, order, token = m_lifetime.child()](auto &service) {
        return service.updateFilesSort(id, order, 1, token);
    }));
}

void MediaDetailModel::moveFileAt(int index, int by)
{
    if (index < 0 || index >= m_files.size())
        return;
    auto task = moveFile(m_files[index], by);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailModel::relateFiles(QStringList fileIds)
{
    if (fileIds.isEmpty())
        co_return;
    QPointer<MediaDetailModel> self(this);
    const qint64 id = m_multimediaId;
    const bool done = co_await perform(overLibrary<void>(
        m_channelId, client(),
        [id, fileIds, token = m_lifetime.child()](auto &service) { return service.relateFiles(fileIds, id, false, token); }));
    // The new files' rows are not known here, so the whole page is read again, without the loading
    // state when a detail is shown.
    if (done && self)
        co_await self->load(false);
}

QCoro::Task<void> MediaDetailModel::unrelateFile(czk::ListenFile file)
{
    QPointer<MediaDetailModel> self(this);
    const qint64 id = m_multimediaId;
    const QString fileId = file.fileId;
    const bool done = co_await perform(overLibrary<void>(
        m_channelId, client(),
        [id, fileId, token = m_lifetime.child()](auto &service) { return service.deleteFiles(id, {fileId}, token); }));
    if (!done || !self)
        co_return;
    // The list is read after the await, so a move or reload that happened during the request is
    // kept. Removing by id and not by index matters for the same reason.
    QList<czk::ListenFile> kept = self->m_files;
    kept.removeIf([&](const czk::ListenFile &each) { return each.fileId == fileId; });
    self->setFiles(kept);
    emit self->changed();
}

void MediaDetailModel::unrelateFileAt(int index)
{
    if (index < 0 || index >= m_files.size())
        return;
    auto task = unrelateFile(m_files[index]);
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailModel::relateDetails(QList<qint64> ids)
{
    // If the entry's own id was the only one chosen, the list is now empty and no request is sent.
    ids.removeAll(m_multimediaId);
    if (ids.isEmpty())
        co_return;
    QPointer<MediaDetailModel> self(this);
    const qint64 id = m_multimediaId;
    const bool done = co_await perform(overLibrary<void>(
        m_channelId, client(), [id, ids, token = m_lifetime.child()](auto &service) { return service.relate(id, ids, token); }));
    if (!done || !self)
        co_return;
    // The number is taken after the service has agreed, so this fetch outranks any children fetch
    // begun earlier, including one inside a running load.
    const quint64 generation = ++self->m_childrenGeneration;
    MediaDetailChildren::Writer writeChildren =
        co_await self->m_children->fetch(self->client(), id, self->m_lifetime.child());
    if (!self || generation != self->m_childrenGeneration)
        co_return;
    // A writer comes back even when the fetch failed; it then holds an empty list and running it
    // empties the children.
    writeChildren();
    emit self->changed();
}

QCoro::Task<void> MediaDetailModel::unrelateChild(qint64 childId, qint64 childMultimediaId)
{
    QPointer<MediaDetailModel> self(this);
    const qint64 id = m_multimediaId;
    const bool done = co_await perform(overLibrary<void>(
        m_channelId, client(), [id, childMultimediaId, token = m_lifetime.child()](auto &service) {
            return service.unrelate(id, {childMultimediaId}, token);
        }));
    if (!done || !self)
        co_return;
    // Without this, a children fetch that began before the removal could put the child back. The
    // service call above used the child's multimedia id, while the held list is searched by the
    // entry's own id.
    ++self->m_childrenGeneration;
    self->m_children->drop(childId);
    emit self->changed();
}

void MediaDetailModel::unrelateDetailAt(int index)
{
    if (const auto child = m_children->at(index)) {
        auto task = unrelateChild(child->first, child->second);
        Q_UNUSED(task);
    }
}

QCoro::Task<void> MediaDetailModel::generateCovers()
{
    QPointer<MediaDetailModel> self(this);
    const qint64 id = m_multimediaId;
    czk::ListenCoverResult result;
    // The call returns nothing through perform, so the answer is passed out by reference. The
    // result variable lives in this frame, which stays suspended until the call has ended.
    const bool done = co_await perform(overLibrary<void>(
        m_channelId, client(), [id, &result, token = m_lifetime.child()](auto &service) -> QCoro::Task<void> {
            result = co_await service.generateCovers({id}, false, token);
        }));
    if (!done || !self)
        co_return;
    // Nothing submitted means no new covers will come, so a note is shown and no reload is
    // planned.
    if (result.submitted < 1) {
        self->m_infoMessage = AppLanguageBundle::localized(QStringLiteral("无需生成：关联文件已有封面或无可处理文件。"));
        emit self->changed();
        co_return;
    }
    self->m_infoMessage = AppLanguageBundle::localizedFormat(QStringLiteral("已提交生成封面（今日 %lld/%lld），稍后刷新可见。"),
                                                             result.todayCount, result.dailyLimit);
    emit self->changed();
    // The wait is not awaited, so this coroutine ends with the note on the page while the reload
    // follows by itself.
    auto later = self->reloadAfterCoverRequest();
    Q_UNUSED(later);
}

QCoro::Task<void> MediaDetailModel::reloadAfterCoverRequest()
{
    QPointer<MediaDetailModel> self(this);
    // The shared pointer keeps the clock alive through the wait even if the model goes away.
    // Closing the page cancels the token, and a sleep that throws ends here without a load.
    const std::shared_ptr<platform::Clock> clock = m_services.clock;
    try {
        co_await clock->sleep(3.0, m_lifetime.child());
    } catch (...) {
        platform::logCaught("MediaDetailModel：封面请求后等待重新加载");
        co_return;
    }
    if (self)
        co_await self->load(false);
}

void MediaDetailModel::startGenerateCovers()
{
    auto task = generateCovers();
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailModel::toggleCoverDisplay()
{
    if (!m_detail)
        co_return;
    QPointer<MediaDetailModel> self(this);
    // The earlier value is kept for the way back on failure. The request gets copies of the detail
    // and the wanted state, since m_detail may be replaced by a load while the call runs.
    const bool before = m_showCover;
    m_showCover = !before;
    emit changed();
    const czk::ListenDetail detail = *m_detail;
    const bool wanted = m_showCover;
    const bool done = co_await perform(overLibrary<void>(
        m_channelId, client(), [detail, wanted, token = m_lifetime.child()](auto &service) {
            return service.setCoverEnabled(wanted, detail, token);
        }));
    // This has to come before the test of done, because undoing the switch writes to the model and
    // done is also false when the page has closed.
    if (!self)
        co_return;
    if (!done) {
        self->m_showCover = before;
        emit self->changed();
        co_return;
    }
    co_await self->load(false);
}

void MediaDetailModel::startToggleCoverDisplay()
{
    auto task = toggleCoverDisplay();
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailModel::toggleCollected()
{
    QPointer<MediaDetailModel> self(this);
    const qint64 id = m_multimediaId;
    const bool wanted = !m_isCollection;
    const bool done = co_await perform(overLibrary<void>(
        m_channelId, client(),
        [id, wanted, token = m_lifetime.child()](auto &service) { return service.setCollected(wanted, id, token); }));
    if (!self)
        co_return;
    // Unlike the cover switch, the mark changes after the service has agreed, so a failure has
    // nothing to undo.
    if (done) {
        self->m_isCollection = wanted;
        emit self->changed();
    }
    emit self->collectionToggled();
}

void MediaDetailModel::startToggleCollected()
{
    auto task = toggleCollected();
    Q_UNUSED(task);
}

QCoro::Task<void> MediaDetailModel::share(QList<czk::Contact> contacts, bool includeSubLevel)
{
    if (contacts.isEmpty())
        co_return;
    QPointer<MediaDetailModel> self(this);
    // Size, title and cover are taken once before the first send, so every contact gets the same
    // card even if a load finishes in between.
    const qint64 totalSize = totalFilesSize();
    const QString shownTitle = title();
    const QUrl cover = coverUrl();
    const std::optional<QUrl> coverURL = cover.isEmpty() ? std::nullopt : std::optional<QUrl>(cover);
    czk::ContactService &service = contactService();
    const qint64 id = m_multimediaId;
    const qint64 channelId = m_channelId;
    for (const czk::Contact &contact : contacts) {
        try {
            co_await service.sendMultimediaCard(id, channelId, includeSubLevel ? 1 : 0, shownTitle, coverURL, std::nullopt,
                                                totalSize, contact.id, m_lifetime.child());
        } catch (...) {
            // Cards sent before the failure stay sent; the remaining contacts are skipped and no
            // success note appears.
            if (self) {
                self->m_actionError = errorText(std::current_exception());
                emit self->changed();
            }
            co_return;
        }
        // The contact service belongs to the model, so its reference must not be used for the next
        // contact once the page is gone. The check also covers the lines after the loop, which has
        // run at least once because an empty list returned earlier.
        if (!self)
            co_return;
    }
    self->m_infoMessage = AppLanguageBundle::localizedFormat(QStringLiteral("已分享给 %lld 位老乡"), qint64(contacts.size()));
    emit self->changed();
}

QCoro::Task<bool> MediaDetailModel::deleteEntry()
{
    const qint64 id = m_multimediaId;
    co_return co_await perform(overLibrary<void>(
        m_channelId, client(), [id, token = m_lifetime.child()](auto &service) { return service.deleteDetail(id, token); }));
}

QString MediaDetailModel::roleName(qint64 categoryId, const QString &preferred) const
{
    if (!preferred.isEmpty())
        return preferred;
    for (const czk::ListenRelatedCategory &category : m_categories) {
        if (category.id == categoryId)
            return category.name;
    }
    return {};
}

czk::ContactService &MediaDetailModel::contactService()
{
    if (!m_contacts)
        m_contacts = std::make_unique<czk::ContactService>(client());
    return *m_contacts;
}

// ---- the children of each library

template<typename Library>
QVariantList MediaDetailChildrenOf<Library>::rows() const
{
    QVariantList rows;
    for (const Item &item : items) {
        // Missing values become an empty URL or string, so each row has the same four keys for
        // QML.
        rows << QVariantMap{{QStringLiteral("title"), item.displayTitle()},
                            {QStringLiteral("coverUrl"), item.coverURL.value_or(QUrl())},
                            {QStringLiteral("durationText"), item.durationText().value_or(QString())},
                            {QStringLiteral("multimediaId"), item.multimediaId}};
    }
    return rows;
}

template<typename Library>
std::optional<std::pair<qint64, qint64>> MediaDetailChildrenOf<Library>::at(int index) const
{
    if (index < 0 || index >= items.size())
        return std::nullopt;
    // The order matters to unrelateDetailAt: first the entry's id, used to drop it from the list,
    // then the multimedia id, used for the service call.
    return std::pair{items[index].id, items[index].multimediaId};
}

template<typename Library>
void MediaDetailChildrenOf<Library>::drop(qint64 id)
{
    items.removeIf([id](const Item &each) { return each.id == id; });
}

template<typename Library>
QCoro::Task<MediaDetailChildren::Writer> MediaDetailChildrenOf<Library>::fetch(czk::APIClient &client,
                                                                               qint64 multimediaId,
                                                                               platform::CancelToken token)
{
    // The service is a local of the coroutine, so it stays alive across the await.
    czk::MediaLibraryService<Library> service(client);
    QList<Item> fetched;
    try {
        fetched = (co_await service.fetchChildren(multimediaId, 0, false, 0, 0, std::move(token))).items;
    } catch (...) {
        platform::logCaught("MediaDetailModel：读取子项");
    }
    // The fetch does not touch the held entries itself; the caller decides whether the answer is
    // still current and then runs the writer. The lambda is mutable so that it can move the list
    // out, which makes it good for one run.
    co_return [this, fetched = std::move(fetched)]() mutable { items = std::move(fetched); };
}

// The template bodies are in this source file, so other units can link just the libraries
// instantiated here. A further library needs its own line.
template class MediaDetailChildrenOf<czk::ListenLibrary>;
template class MediaDetailChildrenOf<czk::WatchLibrary>;

} // namespace quorvel
