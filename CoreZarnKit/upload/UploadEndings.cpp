/*
 * Aborts multipart uploads at the object storage one by one and keeps those not yet ended in a
 * store per directory. New uploads join m_pending and are saved before start() launches the
 * coroutine run(); opening a store fills the same list from disk and starts a run too. The run
 * removes an upload once its abort succeeds, then saves again. After each wait it checks m_guard
 * and m_generation, as this object may be gone or the store switched.
 */
#include "CoreZarnKit/upload/UploadEndings.h"

#include "CoreZarnKit/support/KitDefaults.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "CoreZarnKit/upload/OSSUploader.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadService.h"
#include "CoreZarnKit/upload/UploadStore.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <optional>

namespace czk {

namespace {

// The error's text for the log, empty for an exception not derived from std::exception. The
// pointer must not be null; both callers here pass one taken inside a catch block.
QString whatOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QString();
}

} // namespace

const TaskStoreNames UploadEndings::kNames{QStringLiteral("upload-endings.sqlite3"), QStringLiteral("upload-endings.json"),
                                           QStringLiteral("upload_endings"), QStringLiteral("upload_endings_meta"),
                                           /*fullRewriteEmptiesTable=*/true, /*orderStepErrorFailsRead=*/false,
                                           /*syncEveryCommit=*/true};

nlohmann::json UploadEndings::Upload::toJson() const
{
    return {{"uploadId", id.toStdString()}, {"bucket", bucket.toStdString()}, {"object", object.toStdString()},
            {"addedAt", addedAt}};
}

UploadEndings::Upload UploadEndings::Upload::decode(const nlohmann::json &value)
{
    using namespace strict;
    requireObject(value, "upload to end");
    return {requiredString(value, "uploadId"), requiredString(value, "bucket"), requiredString(value, "object"),
            requiredInteger(value, "addedAt")};
}

UploadEndings::UploadEndings(UploadEngine &engine, const QString &directory)
    : m_engine(engine), m_guard(std::make_unique<QObject>())
{
    // This may start a run at once, which uses m_guard and the engine's service, storage client
    // and lifetime token, so all of these must exist by now.
    open(directory);
}

UploadEndings::~UploadEndings() = default;

void UploadEndings::open(const QString &directory)
{
    m_store = std::make_unique<TaskListStore<Upload>>(
        directory, TaskListStore<Upload>::Config{kNames, &UploadStore::queue(), KitLog::uploadStore(),
                                                 QStringLiteral("读取待结束的分片上传失败：%{public}s"),
                                                 QStringLiteral("保存待结束的分片上传失败：%{public}s"), nullptr});
    // A user who never removed an open upload has no such file, and gets none by reading.
    m_pending = QFile::exists(m_store->databasePath()) ? m_store->read() : QList<Upload>();
    start();
}

void UploadEndings::switchTo(const QString &directory)
{
    // A run of the store left ends at its next step; what it did not end stays in that store.
    ++m_generation;
    // A run whose generation is stale (0 against 1, say) returns without touching this flag. Left
    // set, it would make start() skip the new store's list.
    m_running = false;
    open(directory);
}

void UploadEndings::end(const QList<Upload> &uploads)
{
    if (uploads.isEmpty())
        return;
    for (const Upload &upload : uploads) {
        const bool known = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                       [&upload](const Upload &kept) { return kept.id == upload.id; });
        if (!known)
            m_pending.append(upload);
    }
    save();
    start();
}

void UploadEndings::save()
{
    // Once the file exists, an empty list is saved as well, or the last upload ended would be read
    // back and aborted again.
    if (m_pending.isEmpty() && !QFile::exists(m_store->databasePath()))
        return;
    m_store->scheduleSave(m_pending);
}

void UploadEndings::start()
{
    if (m_running || m_pending.isEmpty())
        return;
    // Set before the call, since a QCoro task runs at once up to its first real wait and may
    // already have cleared the flag on return. Dropping the task handle does not stop the
    // coroutine.
    m_running = true;
    auto task = run(QPointer<QObject>(m_guard.get()), this, m_generation);
    Q_UNUSED(task);
}

QCoro::Task<void> UploadEndings::run(QPointer<QObject> guard, UploadEndings *self, qint64 generation)
{
    const auto current = [&guard, self, generation] { return guard && self->m_generation == generation; };
    // Each upload is tried once a run: one the storage refuses waits for the next start.
    QSet<QString> tried;
    std::optional<OSSCredentials> credentials;
    for (;;) {
        // Searched afresh each round and copied out, because the list can change during a wait.
        // With A and B kept, a refused A stays but is in tried, so B follows, then a C added
        // meanwhile; with A alone left, the run ends.
        const auto next = std::find_if(self->m_pending.cbegin(), self->m_pending.cend(),
                                       [&tried](const Upload &upload) { return !tried.contains(upload.id); });
        if (next == self->m_pending.cend()) {
            self->m_running = false;
            co_return;
        }
        const Upload upload = *next;
        tried.insert(upload.id);
        UploadEngine &engine = self->m_engine;
        UploadService &service = engine.uploadService();
        // Held by value, so that the uploader outlives the abort's wait even if the engine goes.
        const std::shared_ptr<OSSUploader> oss = engine.objectStorage().oss();
        const QString region = engine.storageRegion();
        const platform::CancelToken token = engine.lifetime();
        if (!credentials) {
            try {
                credentials = co_await service.stsCredentials(false);
            } catch (...) {
                const std::exception_ptr failure = std::current_exception();
                // Checked before self is touched. A voided run also leaves m_running alone, as the
                // flag may by now belong to the new store's run.
                if (!current())
                    co_return;
                KitLog::uploadEngine().error(QStringLiteral("结束已删除任务的分片上传取不到存储凭证，留待下次启动：%{public}s"),
                                             whatOf(failure));
                // Without credentials the other uploads cannot be aborted either, so the whole run
                // ends; a later end() with uploads can start another, which tries everything kept.
                self->m_running = false;
                co_return;
            }
            if (!current())
                co_return;
        }
        bool ended = false;
        try {
            co_await oss->abortMultipartUpload(upload.id, upload.bucket, upload.object, *credentials, region, token);
            ended = true;
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (!current())
                co_return;
            // The engine is going: what is left is ended at the next start.
            if (platform::isCancellation(failure)) {
                self->m_running = false;
                co_return;
            }
            KitLog::uploadEngine().error(QStringLiteral("结束已删除任务的分片上传 %{public}s 失败，留待下次启动：%{public}s"),
                                         upload.id.left(16), whatOf(failure));
        }
        if (!current())
            co_return;
        if (ended) {
            KitLog::uploadEngine().info(QStringLiteral("已结束已删除任务的分片上传 %{public}s"), upload.id.left(16));
            self->m_pending.removeIf([&upload](const Upload &kept) { return kept.id == upload.id; });
            // Saved after each success, so that a quit midway leaves the store with the uploads
            // still to end.
            self->save();
        }
    }
}

} // namespace czk
