/*
 * Takes an archive from preparation by the service, through browsing its folders, to extraction
 * into a drive folder. start() or submitPassword() leads through prepare() to a coroutine that
 * polls until the status settles; applyStatus() then opens the root listing or sets the phase that
 * tells why it can't. Results go into members, followed by changed(). Overlapping work is told
 * apart by a cancel token for preparation and extraction and by a listing number for folder pages.
 * start() has to come first, since it stores the pick code that the later requests send.
 */
#include "Quorvel/features/archive/ArchivePreviewViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/SpaceTrim.h"
#include "Quorvel/foundation/ui/AppEvents.h"
#include "Quorvel/foundation/membership/InsufficientSpaceError.h"
#include "Quorvel/foundation/ui/ErrorText.h"

#include <QPointer>

namespace quorvel {

namespace {

// Cancellation arrives in two forms, the platform's own exception or an APIError flagged as
// cancelled, and both have to be recognised or a stopped task would show up as an error.
bool isCancelled(const std::exception &error)
{
    if (platform::isCancellation(error))
        return true;
    const auto *api = dynamic_cast<const czk::APIError *>(&error);
    return api && api->isCancelled();
}

} // namespace

// A clock passed in wins over the one in the services. The program's token is kept beside a child
// of it, so that the view model can cancel its own work without ending the program's.
ArchivePreviewViewModel::ArchivePreviewViewModel(ScreenServices services, czk::FileItem archive,
                                                 std::shared_ptr<platform::Clock> clock, QObject *parent)
    : QObject(parent), m_programLifetime(services.lifetime), m_archive(std::move(archive)), m_service(services.api),
      m_clock(clock ? std::move(clock) : services.clock),
      m_events(services.events),
      m_lifetime(services.lifetime.child())
{
}

ArchivePreviewViewModel::~ArchivePreviewViewModel()
{
    // The tokens of both tasks are children of this one, and page requests carry it directly.
    // Coroutines still suspended find their QPointer null when they resume and leave without
    // touching members.
    m_lifetime.cancel();
}

QString ArchivePreviewViewModel::text(const QString &key) const
{
    return czk::AppLanguageBundle::localized(key);
}

void ArchivePreviewViewModel::setPassword(const QString &text)
{
    m_password = text;
    emit changed();
}

void ArchivePreviewViewModel::clearErrorMessage()
{
    m_errorMessage.reset();
    emit changed();
}

void ArchivePreviewViewModel::clearVipRequired()
{
    m_vipRequired.reset();
    emit changed();
}

void ArchivePreviewViewModel::clearSpaceInsufficient()
{
    m_spaceInsufficient = false;
    emit changed();
}

// Only an APIError whose user message contains "VIP" in capitals gives a text. For anything else
// the result is nullopt, which callers take as the sign to report an ordinary error.
std::optional<QString> ArchivePreviewViewModel::vipMessage(const std::exception &error)
{
    const auto *api = dynamic_cast<const czk::APIError *>(&error);
    if (!api)
        return std::nullopt;
    const QString message = api->userMessage();
    return message.contains(QStringLiteral("VIP")) ? std::optional<QString>(message) : std::nullopt;
}

void ArchivePreviewViewModel::start()
{
    // Without a pick code no request can name the archive, so the phase goes straight to failed
    // and nothing is sent.
    if (!m_archive.pickCode || m_archive.pickCode->isEmpty()) {
        m_phase = {PhaseKind::failed, text(QStringLiteral("缺少提取码，无法解压该压缩包"))};
        emit changed();
        return;
    }
    m_pickCode = *m_archive.pickCode;
    prepare(std::nullopt);
}

void ArchivePreviewViewModel::submitPassword()
{
    const QString trimmed = czk::trimmedOfSpaces(m_password);
    if (trimmed.isEmpty())
        return;
    // Dropped before the new attempt, so the complaint about the previous password is not shown
    // while this one is being checked.
    m_passwordError.reset();
    prepare(trimmed);
}

void ArchivePreviewViewModel::prepare(std::optional<QString> password)
{
    m_phase = {PhaseKind::preparing, {}};
    m_progress = 0;
    // The earlier run holds its own copy of the token, so it sees the cancellation after its next
    // await and leaves the phase and progress to the new run.
    if (m_statusTask)
        m_statusTask->cancel();
    m_statusTask = m_lifetime.child();
    emit changed();
    runPreparation(std::move(password), *m_statusTask);
}

QCoro::Task<void> ArchivePreviewViewModel::runPreparation(std::optional<QString> password, platform::CancelToken token)
{
    // The object can be destroyed during any await below. The pointer and the token live in the
    // coroutine's frame, so both can still be tested afterwards, before a member is used.
    QPointer<ArchivePreviewViewModel> self = this;
    try {
        czk::UnzipStatus status = co_await m_service.pushExtract(m_pickCode, password, token);
        if (!self || token.isCancelled())
            co_return;
        // Only these two states mean that work is still going on. If the push already answers
        // success, no poll is made; if it answers unzipping and the polls give unzipping, then
        // success, the loop sleeps and fetches twice.
        while (status == czk::UnzipStatus::notPushed || status == czk::UnzipStatus::unzipping) {
            co_await m_clock->sleep(kPollInterval, token);
            if (!self || token.isCancelled())
                co_return;
            const czk::ExtractService::Status answer = co_await m_service.fetchStatus(m_pickCode, token);
            if (!self || token.isCancelled())
                co_return;
            m_progress = answer.progress;
            emit changed();
            status = answer.status;
        }
        co_await applyStatus(status);
    } catch (const std::exception &error) {
        if (self)
            handlePreparationError(error);
    }
}

QCoro::Task<void> ArchivePreviewViewModel::applyStatus(czk::UnzipStatus status)
{
    QPointer<ArchivePreviewViewModel> self = this;
    switch (status) {
    case czk::UnzipStatus::success:
        // loadPage() catches its own errors and leaves them in the message members, so browsing
        // begins even when the first page could not be read.
        co_await loadPage(std::nullopt, std::nullopt, true);
        if (self && m_phase.kind != PhaseKind::failed) {
            m_phase = {PhaseKind::browsing, {}};
            emit changed();
        }
        co_return;
    case czk::UnzipStatus::needPassword:
        // The first request for a password comes while the field is still empty and is no mistake
        // of the user's; a repeated one with text in it means that the password was refused.
        if (!m_password.isEmpty())
            m_passwordError = UiText::key(QStringLiteral("密码不正确，请重新输入"));
        m_phase = {PhaseKind::needPassword, {}};
        break;
    case czk::UnzipStatus::unsupported:
        m_phase = {PhaseKind::unsupported, {}};
        break;
    case czk::UnzipStatus::pushFailed:
        m_phase = {PhaseKind::failed, text(QStringLiteral("推送解压失败，请稍后重试"))};
        break;
    default:
        m_phase = {PhaseKind::failed, text(QStringLiteral("解压失败"))};
        break;
    }
    emit changed();
}

void ArchivePreviewViewModel::handlePreparationError(const std::exception &error)
{
    // A cancelled run was replaced or its sheet is going, so the state now belongs to someone else
    // and is left alone.
    if (isCancelled(error))
        return;
    if (const auto vip = vipMessage(error))
        m_vipRequired = vip;
    else
        m_phase = {PhaseKind::failed, errorText(error)};
    emit changed();
}

// The strings are taken by value because the caller's entry may live in m_entries, which a reset
// clears before the request is made.
QCoro::Task<void> ArchivePreviewViewModel::loadPage(std::optional<QString> fileName, std::optional<QString> paths,
                                                    bool reset)
{
    QPointer<ArchivePreviewViewModel> self = this;
    QString marker;
    if (reset) {
        ++m_listing;
        m_isLoadingList = true;
        m_entries.clear();
        // Selected ids belong to the folder being left; kept, they would count towards the new
        // folder's selection.
        m_selection.clear();
        m_nextMarker.clear();
        // Remembered so that loadMore() asks for the next page of the same folder.
        m_curFileName = fileName;
        m_curPaths = paths;
    } else {
        // A second request with the same marker would append the same page twice, so a further
        // page waits until the current one is in.
        if (!m_hasMore || m_loadingMore)
            co_return;
        m_loadingMore = true;
        marker = m_nextMarker;
    }
    // Copied before the await to be compared after it. If folder A starts listing 1 and the user
    // opens B, which starts listing 2, A's late page or error finds 1 against 2 and is dropped.
    const quint64 listing = m_listing;
    emit changed();
    try {
        const czk::ExtractInfoPage page =
            co_await m_service.fetchPage(m_pickCode, kPageSize, marker, fileName, paths, m_lifetime);
        // A folder opened meanwhile owns the screen: this page is another folder's.
        if (!self || listing != m_listing)
            co_return;
        if (reset)
            m_entries = page.list;
        else
            m_entries << page.list;
        m_hasMore = page.hasMore;
        m_nextMarker = page.nextMarker;
        if (reset)
            m_pathNodes = page.paths;
        m_didLoadOnce = true;
    } catch (const std::exception &error) {
        if (!self || listing != m_listing)
            co_return;
        if (const auto vip = vipMessage(error))
            m_vipRequired = vip;
        else
            m_errorMessage = errorText(error);
    }
    // Both flags are cleared whichever kind of page this was: a further page overtaken by a new
    // folder returns early and leaves m_loadingMore set, and the new folder's listing clears it
    // here.
    m_isLoadingList = false;
    m_loadingMore = false;
    emit changed();
}

QCoro::Task<void> ArchivePreviewViewModel::loadMore()
{
    return loadPage(m_curFileName, m_curPaths, false);
}

QCoro::Task<void> ArchivePreviewViewModel::openFolder(const czk::ExtractEntry &entry, const QString &parentPath)
{
    return loadPage(entry.fileName, parentPath.isEmpty() ? std::nullopt : std::optional<QString>(parentPath), true);
}

// Level 0 is the root and level n the nth path node. With nodes a, b, c, level 2 opens b with the
// parent path "a", and level 1 opens a with none. Level 3 is the folder already open, so it does
// nothing.
void ArchivePreviewViewModel::goToPathLevel(int level)
{
    if (level == 0) {
        loadPage(std::nullopt, std::nullopt, true);
        return;
    }
    if (level < 0 || level >= m_pathNodes.size())
        return;
    const QString folder = m_pathNodes.at(level - 1);
    const QStringList before = m_pathNodes.mid(0, level - 1);
    loadPage(folder, before.isEmpty() ? std::nullopt : std::optional<QString>(before.join(QLatin1Char('/'))), true);
}

bool ArchivePreviewViewModel::allSelected() const
{
    // Comparing sizes is enough as long as the selection holds only ids of listed entries and
    // those ids are unique. An empty folder counts as not selected.
    return !m_entries.isEmpty() && m_selection.size() == m_entries.size();
}

void ArchivePreviewViewModel::toggleSelectAll()
{
    // A partial selection is completed first: with 2 of 5 selected, one call selects all 5 and the
    // next clears them.
    if (allSelected()) {
        m_selection.clear();
    } else {
        for (const auto &entry : m_entries)
            m_selection.insert(entry.id());
    }
    emit changed();
}

void ArchivePreviewViewModel::invertSelection()
{
    QSet<QString> inverted;
    for (const auto &entry : m_entries) {
        if (!m_selection.contains(entry.id()))
            inverted.insert(entry.id());
    }
    m_selection = inverted;
    emit changed();
}

void ArchivePreviewViewModel::toggleSelection(const czk::ExtractEntry &entry)
{
    // remove() returns false when the id was not in the set, which is the case where it has to be
    // added.
    if (!m_selection.remove(entry.id()))
        m_selection.insert(entry.id());
    emit changed();
}

void ArchivePreviewViewModel::extractSelected(const QString &toFolder)
{
    runExtraction(Selected{}, toFolder);
}

void ArchivePreviewViewModel::extractEntry(const czk::ExtractEntry &entry, const QString &toFolder)
{
    runExtraction(One{entry}, toFolder);
}

void ArchivePreviewViewModel::extractAll(const QString &toFolder)
{
    runExtraction(All{}, toFolder);
}

void ArchivePreviewViewModel::runExtraction(Operation operation, const QString &toFolder)
{
    m_isAdding = true;
    m_addProgress = 0;
    // The old id is forgotten at once, so that a cancellation made before the new task has its id
    // is not sent for the previous extraction.
    m_addExtractId.reset();
    if (m_addTask)
        m_addTask->cancel();
    m_addTask = m_lifetime.child();
    emit changed();
    extract(std::move(operation), toFolder, *m_addTask);
}

// Up to the first await this runs inside runExtraction(), so the selection and the open folder are
// read as they were when the user asked.
QCoro::Task<void> ArchivePreviewViewModel::extract(Operation operation, QString toFolder, platform::CancelToken token)
{
    QPointer<ArchivePreviewViewModel> self = this;
    try {
        QStringList files;
        QStringList dirs;
        // Names are sent relative to this path: with folder b open inside a it is "a/b".
        QString paths = m_pathNodes.join(QLatin1Char('/'));
        UiText done;
        if (std::holds_alternative<Selected>(operation)) {
            qint64 count = 0;
            for (const auto &entry : m_entries) {
                if (!m_selection.contains(entry.id()))
                    continue;
                (entry.isFolder ? dirs : files) << entry.fileName;
                ++count;
            }
            done = UiText::format(QStringLiteral("已将 %lld 个项目解压到网盘"), count);
        } else if (const auto *one = std::get_if<One>(&operation)) {
            (one->entry.isFolder ? dirs : files) << one->entry.fileName;
            done = UiText::format(QStringLiteral("已将「%@」解压到网盘"), one->entry.fileName);
        } else {
            QList<czk::ExtractEntry> all;
            QString marker;
            bool complete = false;
            // Lists the root page by page, whatever folder is open. 250 entries take three
            // requests, of 100, 100 and 50; the bound of 500 requests stops at 50,000 entries.
            for (qint64 request = 0; request < kMaxRootRequests; ++request) {
                const czk::ExtractInfoPage page =
                    co_await m_service.fetchPage(m_pickCode, kPageSize, marker, std::nullopt, std::nullopt, token);
                if (!self || token.isCancelled())
                    co_return;
                all << page.list;
                paths = page.paths.join(QLatin1Char('/'));
                marker = page.hasMore ? page.nextMarker : QString();
                // An empty marker asks for the first page, so going on with one would start the
                // listing over.
                if (marker.isEmpty()) {
                    complete = true;
                    break;
                }
            }
            for (const auto &entry : all)
                (entry.isFolder ? dirs : files) << entry.fileName;
            // Stopped at the bound with more to come: say how many went, not "the whole archive".
            done = complete ? UiText::key(QStringLiteral("已将整个压缩包解压到网盘"))
                            : UiText::format(QStringLiteral("已将 %lld 个项目解压到网盘"), qint64(all.size()));
        }
        m_addToPid = toFolder;
        const QString id = co_await m_service.addExtract(m_pickCode, files, dirs, toFolder, paths, token);
        if (!self || token.isCancelled())
            co_return;
        m_addExtractId = id;
        emit changed();
        // Progress is asked for before the first sleep, so an extraction that is already done
        // finishes without a wait.
        while (!token.isCancelled()) {
            const qint64 percent = co_await m_service.extractProgress(id, token);
            if (!self || token.isCancelled())
                co_return;
            m_addProgress = percent;
            emit changed();
            if (percent >= 100)
                break;
            co_await m_clock->sleep(kPollInterval, token);
            if (!self)
                co_return;
        }
        // A cancelled run must not touch m_isAdding: stopFollowingExtraction() has already cleared
        // it, or a newer run has set it for itself.
        if (token.isCancelled())
            co_return;
        m_isAdding = false;
        m_finishedMessage = done;
        emit changed();
        emit m_events.extractionCompleted(toFolder);
    } catch (const std::exception &error) {
        if (!self || isCancelled(error))
            co_return;
        m_isAdding = false;
        if (isInsufficientSpaceError(error))
            m_spaceInsufficient = true;
        else
            m_errorMessage = errorText(error);
        emit changed();
    }
}

void ArchivePreviewViewModel::cancelExtraction()
{
    // Following stops first, so the sheet is free at once, whatever becomes of the request.
    // Without an id the service has not yet named a task that could be cancelled.
    stopFollowingExtraction();
    if (!m_addExtractId)
        return;
    // The request outlives the sheet: it holds its own service over the environment's client.
    [](czk::ExtractService service, QString id, platform::CancelToken lifetime) -> QCoro::Task<void> {
        // The sheet has already moved on by now, so a failed request has nobody to report to and
        // ends here.
        try {
            co_await service.cancelExtract(id, lifetime);
        } catch (const std::exception &) {
        }
    }(m_service, *m_addExtractId, m_programLifetime);
}

void ArchivePreviewViewModel::stopFollowingExtraction()
{
    if (m_addTask)
        m_addTask->cancel();
    m_isAdding = false;
    emit changed();
}

// Unlike stopFollowingExtraction(), this leaves m_isAdding as it is and emits nothing.
void ArchivePreviewViewModel::cancelTasks()
{
    if (m_statusTask)
        m_statusTask->cancel();
    if (m_addTask)
        m_addTask->cancel();
}

} // namespace quorvel
