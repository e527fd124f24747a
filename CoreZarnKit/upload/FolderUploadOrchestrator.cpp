/*
 * Maps the relative folder paths of an upload to folder ids, finding each folder on the service or
 * creating it. Paths are handled from the top down, so a parent's id is known before its children
 * need it. For each one the parent's child list is consulted first, and creation follows only when
 * the name is not found there. Resolved paths, complete child lists and parents too large to list
 * are remembered in members, which saves requests within a call and across calls.
 */
#include "CoreZarnKit/upload/FolderUploadOrchestrator.h"

#include "CoreZarnKit/api/APIError.h"

#include <algorithm>
#include <vector>

namespace czk {

namespace {

// A folder name that exists already, as the service reports it.
bool isFolderExists(const APIError &error)
{
    // Either sign is enough, the code or the wording, but only in an error the service itself
    // reported.
    return error.kind() == APIError::Case::server
           && (error.serverCode() == FolderUploadOrchestrator::kFolderExistsCode
               || error.text().contains(FolderUploadOrchestrator::kExistsWord));
}

std::string describe(const QString &name, const std::exception_ptr &underlying)
{
    std::string text = "folder \"" + name.toStdString() + "\" could not be found or created";
    try {
        // Rethrowing is how the message inside an exception_ptr is reached. Something not derived
        // from std::exception adds no reason to the text.
        if (underlying)
            std::rethrow_exception(underlying);
    } catch (const std::exception &e) {
        text += std::string(": ") + e.what();
    } catch (...) {
    }
    return text;
}

} // namespace

// The base class is initialised before the members, so describe reads both arguments before they
// are moved from.
FolderUploadOrchestrator::CreationFailure::CreationFailure(QString folderName, std::exception_ptr error)
    : std::runtime_error(describe(folderName, error)), name(std::move(folderName)), underlying(std::move(error))
{
}

FolderUploadOrchestrator::FolderUploadOrchestrator(Dependencies deps) : m_deps(std::move(deps)) {}

// Runs before each list or create request, because any of the three states may change while a
// coroutine is suspended. Cancellation is reported ahead of a dead group, and that ahead of
// suspension.
void FolderUploadOrchestrator::runCheck(const platform::CancelToken &token) const
{
    token.throwIfCancelled();
    if (!m_deps.isGroupAlive())
        throw FolderUploadOrchestratorError::groupCancelled();
    if (m_deps.isSuspended())
        throw FolderUploadOrchestratorError::suspended();
}

// The parameters are taken by value because the coroutine uses them after suspending, when
// references to a caller's temporaries could dangle. If a folder fails, the paths resolved before
// it stay remembered, so a later call continues from there.
QCoro::Task<QHash<QString, QString>> FolderUploadOrchestrator::ensureFolders(QString rootCid, QStringList relativePaths,
                                                                             QSet<QString> lookupPaths,
                                                                             platform::CancelToken token)
{
    runCheck(token);
    // The empty path stands for the root: the parent path of the top-level folder "a" is empty and
    // so finds rootCid.
    m_resolvedRelCids.insert(QString(), rootCid);

    struct Pending {
        QString path;
        QStringList components;
    };
    std::vector<Pending> pending;
    pending.reserve(size_t(relativePaths.size()));
    for (const QString &path : relativePaths)
        pending.push_back({path, path.split(QLatin1Char('/'), Qt::SkipEmptyParts)});
    // Parents before children; paths of one depth keep the caller's order.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Pending &a, const Pending &b) { return a.components.size() < b.components.size(); });

    for (const Pending &entry : pending) {
        // Skipping resolved paths makes duplicates and repeated calls cost no request.
        if (entry.components.isEmpty() || m_resolvedRelCids.contains(entry.path))
            continue;
        const QString name = entry.components.last();
        // For "a/b/c" the name is "c" and the parent path "a/b".
        const QString parentPath = entry.components.mid(0, entry.components.size() - 1).join(QLatin1Char('/'));
        // Callers list every intermediate folder, so only top-level paths miss their parent.
        const QString parentId = m_resolvedRelCids.value(parentPath, rootCid);
        QString cid;
        try {
            cid = co_await folderId(parentId, name, lookupPaths.contains(entry.path), token);
        } catch (const FolderUploadOrchestratorError &) {
            // Stops and cancellations pass unchanged, so the caller can tell them from a folder
            // that failed. Other errors are wrapped together with the folder's name.
            throw;
        } catch (...) {
            if (platform::isCancellation(std::current_exception()))
                throw;
            throw CreationFailure(name, std::current_exception());
        }
        m_resolvedRelCids.insert(entry.path, cid);
    }

    // Holds the paths resolved by earlier calls as well; only the root's own entry is taken out.
    QHash<QString, QString> resolved = m_resolvedRelCids;
    resolved.remove(QString());
    co_return resolved;
}

// When the parent is too large to list and no lookup was asked for, this goes straight to
// creation, and a name that exists after all is dealt with there.
QCoro::Task<QString> FolderUploadOrchestrator::folderId(QString parentId, QString name, bool lookupWhenOversized,
                                                        platform::CancelToken token)
{
    runCheck(token);
    if (const auto existing = co_await existingChild(parentId, name, lookupWhenOversized, token))
        co_return *existing;
    co_return co_await createChild(parentId, name, token);
}

// An empty optional means the folder has too many children to list, while an empty map means it
// has none.
QCoro::Task<std::optional<QHash<QString, QString>>> FolderUploadOrchestrator::childFolders(QString folder,
                                                                                          platform::CancelToken token)
{
    runCheck(token);
    if (m_oversizedParents.contains(folder))
        co_return std::nullopt;
    if (const auto known = m_folderMaps.constFind(folder); known != m_folderMaps.constEnd())
        co_return *known;

    QHash<QString, QString> children;
    for (qint64 page = 0;; ++page) {
        runCheck(token);
        const ChildFolderPage listed = co_await m_deps.listChildFolders(folder, page * kListPageSize, kListPageSize);
        for (const ChildFolder &child : listed.folders) {
            // The first folder of a name wins.
            if (!children.contains(child.name))
                children.insert(child.name, child.id);
        }
        // A short page is the last one. The second test spares a request when the last page is
        // exactly full: with a total equal to one page size, page 0 already ends the listing.
        if (listed.folders.size() < kListPageSize || (page + 1) * kListPageSize >= listed.totalCount) {
            // Stored only once complete, since a partial map would make existing folders look
            // absent.
            m_folderMaps.insert(folder, children);
            co_return children;
        }
        // Tested after the end of the list, so a folder that ends exactly on the last allowed page
        // still counts as fully listed.
        if (page + 1 == kMaxListPages) {
            m_oversizedParents.insert(folder);
            co_return std::nullopt;
        }
    }
}

QCoro::Task<std::optional<QString>> FolderUploadOrchestrator::existingChild(QString parentId, QString name,
                                                                            bool lookupWhenOversized,
                                                                            platform::CancelToken token)
{
    if (const auto children = co_await childFolders(parentId, token)) {
        if (const auto found = children->constFind(name); found != children->constEnd())
            co_return *found;
        co_return std::nullopt;
    }
    // With no full list to search, only the first page is tried. Finding nothing there does not
    // prove that the name is free.
    if (lookupWhenOversized)
        co_return co_await findOnFirstPage(parentId, name, token);
    co_return std::nullopt;
}

QCoro::Task<QString> FolderUploadOrchestrator::createChild(QString parentId, QString name, platform::CancelToken token)
{
    for (int attempt = 0;; ++attempt) {
        runCheck(token);
        // The error is carried out of the handler because co_await is not allowed inside a catch
        // block. Exceptions other than APIError leave the loop at once.
        std::exception_ptr failure;
        std::optional<APIError> serviceError;
        try {
            const QString cid = co_await m_deps.createFolder(parentId, name);
            // Keeps the parent's remembered list in step, so the new folder is found without
            // listing again.
            recordCreatedChild(parentId, name, cid);
            // A new folder has no children: it is never listed.
            m_folderMaps.insert(cid, {});
            co_return cid;
        } catch (const APIError &error) {
            failure = std::current_exception();
            serviceError = error;
        }
        // The name may have been taken since the parent was listed, or lie beyond what was listed.
        // If the fresh search misses it too, the service's original error is thrown.
        if (isFolderExists(*serviceError)) {
            if (const auto found = co_await findAfterExists(parentId, name, token))
                co_return *found;
            std::rethrow_exception(failure);
        }
        // Only rate limiting is retried, with a sleep argument that grows by one each time: if the
        // limit were 3, the sleeps would be 1 and 2, and the third failure would be thrown.
        if (!serviceError->isRateLimited() || attempt + 1 >= kMaxCreateAttempts)
            std::rethrow_exception(failure);
        // Avoids starting a sleep for work already stopped; the top of the loop checks again
        // afterwards.
        runCheck(token);
        co_await m_deps.sleep(double(attempt + 1), token);
    }
}

// The page is not remembered, because a single page must not pass for the complete list.
QCoro::Task<std::optional<QString>> FolderUploadOrchestrator::findOnFirstPage(QString folder, QString name,
                                                                              platform::CancelToken token)
{
    runCheck(token);
    const ChildFolderPage listed = co_await m_deps.listChildFolders(folder, 0, kListPageSize);
    for (const ChildFolder &child : listed.folders) {
        if (child.name == name)
            co_return child.id;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FolderUploadOrchestrator::findAfterExists(QString parentId, QString name,
                                                                              platform::CancelToken token)
{
    // The remembered list lacks a name the service says exists, so it is stale; left in place, it
    // would answer the search below with the same miss.
    m_folderMaps.remove(parentId);
    // Listed afresh; a parent too large to list is looked at on its first page, whatever the
    // caller of folderId asked.
    co_return co_await existingChild(parentId, name, true, token);
}

void FolderUploadOrchestrator::recordCreatedChild(const QString &parentId, const QString &name, const QString &cid)
{
    const auto known = m_folderMaps.find(parentId);
    // A parent without a list gets none here, since a map holding just this child would be taken
    // for the full list.
    if (known != m_folderMaps.end())
        known->insert(name, cid);
}

} // namespace czk
