#include "Quorvel/listen/ListenDetailViewModel.h"

#include "CoreZarnKit/share/ContactService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/listen/ListenCall.h"
#include "Quorvel/medialibrary/MediaPlayed.h"
#include "Quorvel/pickers/PickerSearch.h"
#include "Quorvel/player/AudioPlayerCoordinator.h"

#include <QVariantMap>

namespace quorvel {

using czk::AppLanguageBundle;

ListenDetailViewModel::ListenDetailViewModel(AppEnvironment &env, qint64 multimediaId, QString initialTitle,
                                             QUrl initialCoverURL, bool isCollection, QObject *parent)
    : QObject(parent), m_env(&env), m_multimediaId(multimediaId), m_initialTitle(std::move(initialTitle)),
      m_initialCoverURL(std::move(initialCoverURL)), m_isCollection(isCollection)
{
}

AppEnvironment &ListenDetailViewModel::env() const
{
    return *m_env;
}

ListenDetailViewModel::~ListenDetailViewModel()
{
    m_lifetime.cancel();
}

QString ListenDetailViewModel::title() const
{
    return m_detail ? m_detail->title : m_initialTitle;
}

QUrl ListenDetailViewModel::coverUrl() const
{
    if (m_detail && m_detail->coverURL)
        return *m_detail->coverURL;
    return m_initialCoverURL;
}

QVariantList ListenDetailViewModel::childRows() const
{
    QVariantList rows;
    for (const czk::ListenItem &item : m_children) {
        rows << QVariantMap{{QStringLiteral("title"), item.displayTitle()},
                            {QStringLiteral("coverUrl"), item.coverURL.value_or(QUrl())},
                            {QStringLiteral("durationText"), item.durationText().value_or(QString())}};
    }
    return rows;
}

QStringList ListenDetailViewModel::typeNames() const
{
    QStringList names;
    if (m_detail) {
        for (const czk::ListenType &type : m_detail->types)
            names << type.name;
    }
    return names;
}

QStringList ListenDetailViewModel::extraTexts() const
{
    QStringList texts;
    if (!m_detail)
        return texts;
    const czk::ListenExtraInfo &extra = m_detail->extra;
    const std::pair<const char *, const std::optional<QString> *> fields[] = {
        {"版本", &extra.version}, {"音质", &extra.timbre}, {"声道", &extra.track}, {"场景", &extra.scene}};
    for (const auto &[label, value] : fields) {
        if (*value && !(*value)->isEmpty())
            texts << AppLanguageBundle::localized(QString::fromUtf8(label)) + QStringLiteral("：") + **value;
    }
    return texts;
}

QString ListenDetailViewModel::description() const
{
    if (!m_detail || !m_detail->description)
        return {};
    return m_detail->description->trimmed();
}

void ListenDetailViewModel::clearActionError()
{
    if (!m_actionError)
        return;
    m_actionError.reset();
    emit changed();
}

void ListenDetailViewModel::setActionError(const std::exception_ptr &failure)
{
    m_actionError = pickerErrorText(failure);
    emit changed();
}

void ListenDetailViewModel::clearInfoMessage()
{
    if (!m_infoMessage)
        return;
    m_infoMessage.reset();
    emit changed();
}

void ListenDetailViewModel::setFiles(QList<czk::ListenFile> files)
{
    ++m_filesGeneration;
    m_files = std::move(files);
}

// ---- loading

QCoro::Task<QList<czk::ListenFile>> ListenDetailViewModel::fetchAllFiles(platform::CancelToken token)
{
    QPointer<ListenDetailViewModel> self(this);
    czk::ListenService service(m_env->apiClient());
    QList<czk::ListenFile> all;
    qint64 offset = 0;
    for (;;) {
        const czk::ListenFilePage page =
            co_await service.fetchFiles(m_multimediaId, self->m_sort, self->m_asc, offset, kFilePageSize, token);
        if (!self)
            co_return all;
        all.append(page.files);
        if (page.files.isEmpty() || all.size() >= page.totalCount || offset > kLastPagedOffset)
            break;
        offset += kFilePageSize;
    }
    co_return all;
}

QCoro::Task<QList<czk::ListenItem>> ListenDetailViewModel::fetchChildren(platform::CancelToken token)
{
    czk::ListenService service(m_env->apiClient());
    try {
        const czk::ListenPage page = co_await service.fetchChildren(m_multimediaId, 0, false, 0, 0, token);
        co_return page.items;
    } catch (...) {
    }
    co_return QList<czk::ListenItem>();
}

namespace {

// Awaits a task and keeps its failure instead of throwing it.
template<typename T>
QCoro::Task<std::optional<T>> settled(QCoro::Task<T> task, std::exception_ptr *failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return std::nullopt;
}

QCoro::Task<QList<czk::ListenRelatedCategory>> categoriesOrNone(czk::APIClient &client, platform::CancelToken token)
{
    czk::ListenService service(client);
    try {
        co_return co_await service.fetchRelatedCategories(token);
    } catch (...) {
    }
    co_return QList<czk::ListenRelatedCategory>();
}

} // namespace

QCoro::Task<void> ListenDetailViewModel::load(bool force)
{
    if (!m_env)
        co_return;
    QPointer<ListenDetailViewModel> self(this);
    const quint64 generation = ++m_loadGeneration;
    const quint64 filesGeneration = ++m_filesGeneration;
    const quint64 childrenGeneration = ++m_childrenGeneration;
    m_isLoading = force || !m_detail;
    m_errorMessage.reset();
    emit changed();

    // The four parts are asked for at once; a failed detail or file listing cancels the rest.
    platform::CancelToken token = m_lifetime.child();
    czk::ListenService service(m_env->apiClient());
    std::exception_ptr detailFailure;
    std::exception_ptr filesFailure;
    std::exception_ptr unused;
    auto detailTask = settled(service.fetchDetail(m_multimediaId, token), &detailFailure);
    auto filesTask = settled(fetchAllFiles(token), &filesFailure);
    auto childrenTask = fetchChildren(token);
    auto categoriesTask = categoriesOrNone(m_env->apiClient(), token);

    std::optional<czk::ListenDetail> detail = co_await std::move(detailTask);
    if (detailFailure)
        token.cancel();
    std::optional<QList<czk::ListenFile>> files = co_await std::move(filesTask);
    if (filesFailure)
        token.cancel();
    QList<czk::ListenItem> children = co_await std::move(childrenTask);
    QList<czk::ListenRelatedCategory> categories = co_await std::move(categoriesTask);

    // A newer load has begun: its answer is the one to show.
    if (!self || generation != self->m_loadGeneration)
        co_return;
    self->m_isLoading = false;
    if (const std::exception_ptr failure = detailFailure ? detailFailure : filesFailure) {
        if (!platform::isCancellation(failure))
            self->m_errorMessage = pickerErrorText(failure);
        emit self->changed();
        co_return;
    }
    self->m_detail = std::move(detail);
    self->m_showCover = self->m_detail->enableCover != 2;
    // Files an action changed after this load began stay as they are.
    if (filesGeneration == self->m_filesGeneration)
        self->m_files = std::move(*files);
    if (childrenGeneration == self->m_childrenGeneration)
        self->m_children = std::move(children);
    self->m_categories = std::move(categories);
    emit self->changed();
}

void ListenDetailViewModel::startLoad(bool force)
{
    auto task = load(force);
    Q_UNUSED(task);
}

void ListenDetailViewModel::applySort(czk::ListenFileSort sort, bool ascending)
{
    if (sort == m_sort && ascending == m_asc)
        return;
    m_sort = sort;
    m_asc = ascending;
    emit changed();
    auto task = reloadFiles();
    Q_UNUSED(task);
}

void ListenDetailViewModel::applySortRaw(const QString &sort, bool ascending)
{
    if (const auto parsed = czk::fileSortFromRaw(sort))
        applySort(*parsed, ascending);
}

QCoro::Task<void> ListenDetailViewModel::reloadFiles()
{
    if (!m_env)
        co_return;
    QPointer<ListenDetailViewModel> self(this);
    const quint64 generation = ++m_filesGeneration;
    QList<czk::ListenFile> files;
    std::exception_ptr failure;
    try {
        files = co_await fetchAllFiles(m_lifetime.child());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != self->m_filesGeneration)
        co_return;
    if (failure) {
        if (!platform::isCancellation(failure)) {
            self->m_actionError = pickerErrorText(failure);
            emit self->changed();
        }
        co_return;
    }
    self->m_files = std::move(files);
    emit self->changed();
}

// ---- playing

void ListenDetailViewModel::play(const czk::ListenFile &file)
{
    if (!m_env)
        return;
    QList<czk::FileItem> playlist;
    for (const czk::ListenFile &each : m_files)
        playlist << each.asFileItem();
    if (m_env->audioPlayer)
        m_env->audioPlayer->open(m_env, file.asFileItem(), playlist);
    // Marked as played; a failure changes nothing.
    sendPlayedMark<czk::ListenLibrary>(m_env, m_multimediaId, file.fileId, m_lifetime.child());
}

void ListenDetailViewModel::playAt(int index)
{
    if (index >= 0 && index < m_files.size())
        play(m_files[index]);
}

void ListenDetailViewModel::playFirst()
{
    if (!m_files.isEmpty())
        play(m_files.front());
}

void ListenDetailViewModel::downloadAt(int index)
{
    if (!m_env || index < 0 || index >= m_files.size() || m_files[index].pickCode.isEmpty())
        return;
    m_env->download(m_files[index].asFileItem());
}

// ---- actions

QCoro::Task<bool> ListenDetailViewModel::perform(
    std::function<QCoro::Task<void>(czk::ListenService &, platform::CancelToken)> call)
{
    if (!m_env)
        co_return false;
    QPointer<ListenDetailViewModel> self(this);
    // A cancelled action is reported too: only the page's end cancels, and then nothing is left.
    const std::exception_ptr failure =
        (co_await runListenCall(m_env->apiClient(), std::move(call), m_lifetime.child())).failure;
    if (!self)
        co_return false;
    if (failure) {
        self->m_actionError = pickerErrorText(failure);
        emit self->changed();
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> ListenDetailViewModel::moveFile(czk::ListenFile file, int by)
{
    QPointer<ListenDetailViewModel> self(this);
    qsizetype found = -1;
    for (qsizetype n = 0; n < m_files.size(); ++n) {
        if (m_files[n].fileId == file.fileId) {
            found = n;
            break;
        }
    }
    const qsizetype target = found + by;
    if (found < 0 || target < 0 || target >= m_files.size())
        co_return;
    QList<czk::ListenFile> moved = m_files;
    moved.swapItemsAt(found, target);
    setFiles(moved);
    emit changed();
    QStringList order;
    for (const czk::ListenFile &each : m_files)
        order << each.fileId;
    const qint64 id = m_multimediaId;
    co_await perform([id, order](czk::ListenService &service, platform::CancelToken token) {
        return service.updateFilesSort(id, order, 1, token);
    });
}

void ListenDetailViewModel::moveFileAt(int index, int by)
{
    if (index < 0 || index >= m_files.size())
        return;
    auto task = moveFile(m_files[index], by);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenDetailViewModel::relateFiles(QStringList fileIds)
{
    if (fileIds.isEmpty())
        co_return;
    QPointer<ListenDetailViewModel> self(this);
    const qint64 id = m_multimediaId;
    const bool done = co_await perform([id, fileIds](czk::ListenService &service, platform::CancelToken token) {
        return service.relateFiles(fileIds, id, false, token);
    });
    if (done && self)
        co_await self->load(false);
}

QCoro::Task<void> ListenDetailViewModel::relateDetails(QList<qint64> ids)
{
    ids.removeAll(m_multimediaId);
    if (ids.isEmpty())
        co_return;
    QPointer<ListenDetailViewModel> self(this);
    const qint64 id = m_multimediaId;
    const bool done = co_await perform([id, ids](czk::ListenService &service, platform::CancelToken token) {
        return service.relate(id, ids, token);
    });
    if (!done || !self)
        co_return;
    const quint64 generation = ++m_childrenGeneration;
    QList<czk::ListenItem> children = co_await fetchChildren(m_lifetime.child());
    if (!self || generation != self->m_childrenGeneration)
        co_return;
    self->m_children = std::move(children);
    emit self->changed();
}

QCoro::Task<void> ListenDetailViewModel::removeFile(czk::ListenFile file)
{
    QPointer<ListenDetailViewModel> self(this);
    const qint64 id = m_multimediaId;
    const QString fileId = file.fileId;
    const bool done = co_await perform([id, fileId](czk::ListenService &service, platform::CancelToken token) {
        return service.deleteFiles(id, {fileId}, token);
    });
    if (!done || !self)
        co_return;
    QList<czk::ListenFile> kept = self->m_files;
    kept.removeIf([&](const czk::ListenFile &each) { return each.fileId == fileId; });
    self->setFiles(kept);
    emit self->changed();
}

void ListenDetailViewModel::removeFileAt(int index)
{
    if (index < 0 || index >= m_files.size())
        return;
    auto task = removeFile(m_files[index]);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenDetailViewModel::removeChild(czk::ListenItem item)
{
    QPointer<ListenDetailViewModel> self(this);
    const qint64 id = m_multimediaId;
    const qint64 child = item.multimediaId;
    const bool done = co_await perform([id, child](czk::ListenService &service, platform::CancelToken token) {
        return service.unrelate(id, {child}, token);
    });
    if (!done || !self)
        co_return;
    ++self->m_childrenGeneration;
    self->m_children.removeIf([&](const czk::ListenItem &each) { return each.id == item.id; });
    emit self->changed();
}

void ListenDetailViewModel::removeChildAt(int index)
{
    if (index < 0 || index >= m_children.size())
        return;
    auto task = removeChild(m_children[index]);
    Q_UNUSED(task);
}

QCoro::Task<void> ListenDetailViewModel::generateCovers()
{
    QPointer<ListenDetailViewModel> self(this);
    const qint64 id = m_multimediaId;
    czk::ListenCoverResult result;
    const bool done = co_await perform([id, &result](czk::ListenService &service, platform::CancelToken token) -> QCoro::Task<void> {
        result = co_await service.generateCovers({id}, false, token);
    });
    if (!done || !self)
        co_return;
    if (result.submitted < 1) {
        self->m_infoMessage = AppLanguageBundle::localized(QStringLiteral("无需生成：关联文件已有封面或无可处理文件。"));
        emit self->changed();
        co_return;
    }
    self->m_infoMessage = AppLanguageBundle::localizedFormat(QStringLiteral("已提交生成封面（今日 %lld/%lld），稍后刷新可见。"),
                                                             result.todayCount, result.dailyLimit);
    emit self->changed();
    auto later = self->reloadLater();
    Q_UNUSED(later);
}

QCoro::Task<void> ListenDetailViewModel::reloadLater()
{
    if (!m_env)
        co_return;
    QPointer<ListenDetailViewModel> self(this);
    const std::shared_ptr<platform::Clock> clock = m_env->clock();
    try {
        co_await clock->sleep(3.0, m_lifetime.child());
    } catch (...) {
        co_return;
    }
    if (self)
        co_await self->load(false);
}

void ListenDetailViewModel::startGenerateCovers()
{
    auto task = generateCovers();
    Q_UNUSED(task);
}

QCoro::Task<void> ListenDetailViewModel::toggleShowCover()
{
    if (!m_detail)
        co_return;
    QPointer<ListenDetailViewModel> self(this);
    const bool before = m_showCover;
    m_showCover = !before;
    emit changed();
    const czk::ListenDetail detail = *m_detail;
    const bool wanted = m_showCover;
    const bool done = co_await perform([detail, wanted](czk::ListenService &service, platform::CancelToken token) {
        return service.setCoverEnabled(wanted, detail, token);
    });
    if (!self)
        co_return;
    if (!done) {
        self->m_showCover = before;
        emit self->changed();
        co_return;
    }
    co_await self->load(false);
}

void ListenDetailViewModel::startToggleShowCover()
{
    auto task = toggleShowCover();
    Q_UNUSED(task);
}

QCoro::Task<void> ListenDetailViewModel::toggleCollection()
{
    QPointer<ListenDetailViewModel> self(this);
    const qint64 id = m_multimediaId;
    const bool wanted = !m_isCollection;
    const bool done = co_await perform([id, wanted](czk::ListenService &service, platform::CancelToken token) {
        return service.setCollected(wanted, id, token);
    });
    if (!self)
        co_return;
    if (done) {
        self->m_isCollection = wanted;
        emit self->changed();
    }
    emit self->collectionToggled();
}

QCoro::Task<void> ListenDetailViewModel::share(QList<czk::Contact> contacts, bool includeRelated)
{
    if (contacts.isEmpty() || !m_env)
        co_return;
    QPointer<ListenDetailViewModel> self(this);
    qint64 totalSize = 0;
    for (const czk::ListenFile &file : m_files)
        totalSize += file.fileSize;
    const QString shownTitle = title();
    const QUrl cover = coverUrl();
    const std::optional<QUrl> coverURL = cover.isEmpty() ? std::nullopt : std::optional<QUrl>(cover);
    czk::ContactService &service = contactService();
    const qint64 id = m_multimediaId;
    for (const czk::Contact &contact : contacts) {
        try {
            co_await service.sendMultimediaCard(id, czk::ListenLibrary::channelId, includeRelated ? 1 : 0, shownTitle,
                                                coverURL, std::nullopt, totalSize, contact.id, m_lifetime.child());
        } catch (...) {
            if (self) {
                self->m_actionError = pickerErrorText(std::current_exception());
                emit self->changed();
            }
            co_return;
        }
        if (!self)
            co_return;
    }
    self->m_infoMessage = AppLanguageBundle::localizedFormat(QStringLiteral("已分享给 %lld 位老乡"), qint64(contacts.size()));
    emit self->changed();
}

QString ListenDetailViewModel::roleName(qint64 categoryId, const QString &preferred) const
{
    if (!preferred.isEmpty())
        return preferred;
    for (const czk::ListenRelatedCategory &category : m_categories) {
        if (category.id == categoryId)
            return category.name;
    }
    return {};
}

czk::ContactService &ListenDetailViewModel::contactService()
{
    if (!m_contacts)
        m_contacts = std::make_unique<czk::ContactService>(m_env->apiClient());
    return *m_contacts;
}

} // namespace quorvel
