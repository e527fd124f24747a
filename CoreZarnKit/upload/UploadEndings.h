#pragma once

#include "CoreZarnKit/transfer/TaskListStore.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <memory>

namespace czk {

class UploadEngine;

// The multipart uploads of removed tasks that the object storage may still hold, with the
// parts sent so far: each is ended there (an abort) when its task goes. One that the storage
// could not be told about (no credentials, no answer, a refusal) is kept in the user's
// "upload-endings.sqlite3" beside the task list and ended at the next start of the engine on
// that store, as a changed source's upload stays in its task for the next run to end. The
// storage's own expiry ends whatever is never ended here. Main thread.
class UploadEndings {
public:
    // One upload to end: where it goes and its upload id (the record's id).
    struct Upload {
        QString id;
        QString bucket;
        QString object;
        // When its task was removed (milliseconds since 1970).
        qint64 addedAt = 0;
        bool operator==(const Upload &) const = default;

        nlohmann::json toJson() const;
        // Every key required; throws JsonDecodingError.
        static Upload decode(const nlohmann::json &value);
    };
    static const TaskStoreNames kNames;

    // Ends what the store of `directory` kept.
    UploadEndings(UploadEngine &engine, const QString &directory);
    ~UploadEndings();

    // Leaves the current store (what it was handed is still written) for the directory's, and
    // ends what that one kept.
    void switchTo(const QString &directory);
    // Ends these uploads at the storage, one after another; each is kept until it is ended.
    void end(const QList<Upload> &uploads);
    // The uploads not ended yet.
    const QList<Upload> &pending() const { return m_pending; }
    // Whether an ending is under way.
    bool isEnding() const { return m_running; }

private:
    void open(const QString &directory);
    void save();
    void start();
    static QCoro::Task<void> run(QPointer<QObject> guard, UploadEndings *self, qint64 generation);

    UploadEngine &m_engine;
    // Alive as long as this part: the run's coroutine checks it after every wait.
    std::unique_ptr<QObject> m_guard;
    std::unique_ptr<TaskListStore<Upload>> m_store;
    QList<Upload> m_pending;
    // A run goes on to the uploads added while it runs.
    bool m_running = false;
    // A store switch voids the run of the store left.
    qint64 m_generation = 0;
};

} // namespace czk
