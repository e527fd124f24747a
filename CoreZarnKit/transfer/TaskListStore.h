#pragma once

#include "CoreZarnKit/transfer/TaskStoreDatabase.h"
#include "platform/async/SerialQueue.h"
#include "platform/log/Logger.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace czk {

// The core of a transfer task store: a task list kept per user in an SQLite database, one
// row per task holding its JSON document and the list's order in a meta row. Writes are diffs
// against what the last successful write committed, one transaction each, on a serial queue
// that every store of the kind shares; handed-over lists that wait collapse into the newest.
// A legacy list file (one JSON array) is migrated once and deleted.
//
// Record: a value with `QString id`, an ordered `addedAt`, operator==, `nlohmann::json
// toJson() const` and `static Record decode(const nlohmann::json &)` (which throws for a
// record that does not decode).
//
// One safeguard beyond the plain diff: after a load whose disk read failed, the engine's list
// lacks whatever the database holds. A write that then has to read the database itself
// deletes no rows, so tasks the engine never loaded are not lost; they come back at the next
// load after the ordered tasks.
template<typename Record>
class TaskListStore {
public:
    struct Config {
        TaskStoreNames names;
        // Shared by every store of the kind; must outlive the stores.
        platform::SerialQueue *queue = nullptr;
        platform::Logger log;
        // Logged with the error's text for a failed disk read and a failed write.
        QString readFailedMessage;
        QString saveFailedMessage;
        // Run on the queue after every write that committed.
        std::function<void()> committed;
    };

    TaskListStore(const QString &directory, Config config) : m_state(std::make_shared<State>(std::move(config)))
    {
        m_state->directory = directory;
        m_state->databasePath = QDir(directory).filePath(m_state->config.names.databaseFile);
        m_state->legacyPath = QDir(directory).filePath(m_state->config.names.legacyFile);
        m_state->database = std::make_unique<TaskStoreDatabase>(m_state->databasePath, m_state->config.names);
        QDir().mkpath(directory);
    }

    // The saves handed over before the store goes reach its file before the store is gone: its
    // owner may remove the folder next (a signed-out user's cleanup, a test's end), and a save
    // that came after would write into nothing.
    ~TaskListStore()
    {
        if (m_state) {
            // Lists handed over from another thread from now on are dropped.
            std::lock_guard lock(m_state->closeLock);
            m_state->closed = true;
        }
        if (m_state && m_state->config.queue)
            m_state->config.queue->flush();
    }
    TaskListStore(const TaskListStore &) = delete;
    TaskListStore &operator=(const TaskListStore &) = delete;

    // Run on the queue after every write that failed (and was logged), with its error; set
    // before the first list is handed over.
    void setWriteFailed(std::function<void(const std::exception &)> failed) { m_state->failed = std::move(failed); }

    const QString &directory() const { return m_state->directory; }
    const QString &databasePath() const { return m_state->databasePath; }
    const QString &legacyPath() const { return m_state->legacyPath; }

    // The disk read, run on the queue while the caller blocks: the stored list in order.
    QList<Record> read()
    {
        auto state = m_state;
        return state->config.queue->sync([state] { return state->diskRead(); });
    }

    // Makes the list to write on the queue, when the writer takes it: a snapshot that is cheap
    // to hand over but costly to turn into a list is turned into one off the caller's thread.
    // It must stay as it was handed over.
    using ListSource = std::function<QList<Record>()>;

    // Hands over a snapshot of the whole list; returns at once.
    void scheduleSave(QList<Record> list) { scheduleSave(sourceOf(std::move(list))); }
    void scheduleSave(ListSource source) { State::schedule(m_state, std::move(source)); }
    // The same hand-over for another thread, for as long as the store is there (after, it
    // drops the list).
    std::function<void(ListSource)> scheduler() const
    {
        return [weak = std::weak_ptr<State>(m_state)](ListSource source) {
            const auto state = weak.lock();
            if (!state)
                return;
            std::lock_guard lock(state->closeLock);
            if (!state->closed)
                State::schedule(state, std::move(source));
        };
    }

    // Hands the list over and finishes once it has been written (or its write has failed and
    // been logged), after any list handed over before.
    QCoro::Task<void> saveAndWait(QList<Record> list) { return saveAndWait(sourceOf(std::move(list))); }
    QCoro::Task<void> saveAndWait(ListSource source)
    {
        auto state = m_state;
        State::schedule(state, source);
        co_await state->config.queue->run([state, source] {
            state->writerPass();
            state->writeList(source());
        });
    }

private:
    static ListSource sourceOf(QList<Record> list)
    {
        return [list = std::move(list)] { return list; };
    }

    struct State {
        explicit State(Config c) : config(std::move(c)) {}

        Config config;
        std::function<void(const std::exception &)> failed;
        QString directory;
        QString databasePath;
        QString legacyPath;

        std::mutex closeLock;
        bool closed = false;
        std::mutex pendingLock;
        std::optional<ListSource> pendingSnapshot;
        bool writerScheduled = false;

        // The rest belongs to the queue.
        // The store's connection, kept from one write to the next.
        std::unique_ptr<TaskStoreDatabase> database;
        bool cacheInitialized = false;
        bool databaseReady = false;
        QHash<QString, Record> persistedByID;
        QStringList persistedOrder;

        static void schedule(const std::shared_ptr<State> &state, ListSource source)
        {
            // The snapshot this one replaces is let go outside the lock.
            std::optional<ListSource> replaced;
            {
                std::lock_guard lock(state->pendingLock);
                replaced = std::exchange(state->pendingSnapshot, std::move(source));
                if (state->writerScheduled)
                    return;
                state->writerScheduled = true;
            }
            state->config.queue->async([state] { state->writerPass(); });
        }

        void writerPass()
        {
            for (;;) {
                ListSource source;
                {
                    std::lock_guard lock(pendingLock);
                    if (!pendingSnapshot) {
                        writerScheduled = false;
                        return;
                    }
                    source = std::move(*pendingSnapshot);
                    pendingSnapshot.reset();
                }
                // The snapshot is let go as soon as its list is made.
                const QList<Record> list = std::exchange(source, nullptr)();
                writeList(list);
            }
        }

        void setCache(const QList<Record> &list)
        {
            persistedByID.clear();
            persistedOrder.clear();
            for (const Record &record : list) {
                persistedByID.insert(record.id, record);
                persistedOrder << record.id;
            }
            cacheInitialized = true;
        }

        // The list the database holds, or nothing when it is not set up.
        std::optional<QList<Record>> readDatabase()
        {
            auto contents = database->read();
            if (!contents)
                return std::nullopt;
            QList<Record> rows;
            QHash<QString, qsizetype> rowOfId;
            for (const QByteArray &payload : std::as_const(contents->payloads)) {
                if (payload.isEmpty())
                    continue;
                std::optional<Record> record;
                try {
                    record = Record::decode(nlohmann::json::parse(payload.constData(), payload.constData() + payload.size()));
                } catch (const std::exception &) {
                    continue;
                }
                // A later row with the same id replaces an earlier one.
                if (auto found = rowOfId.constFind(record->id); found != rowOfId.constEnd()) {
                    rows[*found] = std::move(*record);
                } else {
                    rowOfId.insert(record->id, rows.size());
                    rows << std::move(*record);
                }
            }
            QList<Record> list;
            std::vector<bool> taken(static_cast<size_t>(rows.size()), false);
            for (const QString &id : std::as_const(contents->order)) {
                auto found = rowOfId.constFind(id);
                if (found == rowOfId.constEnd() || taken[static_cast<size_t>(*found)])
                    continue;
                taken[static_cast<size_t>(*found)] = true;
                list << rows[*found];
            }
            QList<Record> unordered;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (!taken[static_cast<size_t>(i)])
                    unordered << rows[i];
            }
            std::stable_sort(unordered.begin(), unordered.end(),
                             [](const Record &a, const Record &b) { return a.addedAt > b.addedAt; });
            return list + unordered;
        }

        bool legacyExists() const { return QFile::exists(legacyPath); }

        // The legacy file's list; throws when it cannot be read or does not decode as a whole.
        QList<Record> readLegacy() const
        {
            QFile file(legacyPath);
            if (!file.open(QIODevice::ReadOnly))
                throw TaskStoreError(file.errorString());
            const QByteArray bytes = file.readAll();
            const auto json = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
            if (!json.is_array())
                throw TaskStoreError(QStringLiteral("the legacy list is not an array"));
            QList<Record> list;
            for (const auto &element : json)
                list << Record::decode(element);
            return list;
        }

        void deleteLegacyFiles() const
        {
            QFile::remove(legacyPath);
            const QString prefix = config.names.legacyFile + QStringLiteral(".sb-");
            QDir folder(directory);
            for (const QString &name : folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
                if (name.startsWith(prefix))
                    QFile::remove(folder.filePath(name));
            }
        }

        static QByteArray orderValue(const QList<Record> &list)
        {
            nlohmann::json ids = nlohmann::json::array();
            for (const Record &record : list)
                ids.push_back(record.id.toStdString());
            return QByteArray::fromStdString(ids.dump());
        }

        void commit(const QList<Record> &list, bool fullRewrite, bool mayDelete)
        {
            TaskStoreDatabase::Commit change;
            change.emptyTableFirst = fullRewrite && config.names.fullRewriteEmptiesTable;
            QSet<QString> ids;
            QStringList order;
            for (const Record &record : list) {
                ids.insert(record.id);
                order << record.id;
                if (!fullRewrite) {
                    auto persisted = persistedByID.constFind(record.id);
                    if (persisted != persistedByID.constEnd() && *persisted == record)
                        continue;
                }
                change.writes.append({record.id, QByteArray::fromStdString(record.toJson().dump())});
            }
            if (mayDelete && !change.emptyTableFirst) {
                for (auto it = persistedByID.constBegin(); it != persistedByID.constEnd(); ++it) {
                    if (!ids.contains(it.key()))
                        change.deletions << it.key();
                }
            }
            if (fullRewrite || order != persistedOrder)
                change.order = orderValue(list);
            database->commit(change);
        }

        QList<Record> diskRead()
        {
            try {
                if (QFile::exists(databasePath)) {
                    if (auto list = readDatabase()) {
                        databaseReady = true;
                        setCache(*list);
                        deleteLegacyFiles();
                        return *list;
                    }
                }
                const QList<Record> legacy = legacyExists() ? readLegacy() : QList<Record>();
                commit(legacy, true, true);
                setCache(legacy);
                databaseReady = true;
                deleteLegacyFiles();
                return legacy;
            } catch (const std::exception &e) {
                config.log.error(config.readFailedMessage, QString::fromUtf8(e.what()));
            }
            cacheInitialized = false;
            try {
                if (legacyExists())
                    return readLegacy();
            } catch (const std::exception &) {
            }
            return {};
        }

        void writeList(const QList<Record> &list)
        {
            // The cache was filled from the database by this write rather than by a load.
            bool readHere = false;
            // A database removed or replaced since the last write holds none of what the
            // cache says it does: the list is written whole, as into a new store.
            if (database->lostFile()) {
                database->close();
                cacheInitialized = false;
            }
            try {
                if (!cacheInitialized) {
                    std::optional<QList<Record>> stored;
                    if (QFile::exists(databasePath))
                        stored = readDatabase();
                    if (stored) {
                        databaseReady = true;
                        setCache(*stored);
                        readHere = true;
                    } else {
                        setCache(legacyExists() ? readLegacy() : QList<Record>());
                        databaseReady = false;
                    }
                }
                // The engine's list never held the rows read here: keep them.
                commit(list, !databaseReady, !readHere);
                setCache(list);
                databaseReady = true;
                deleteLegacyFiles();
                if (config.committed)
                    config.committed();
            } catch (const std::exception &e) {
                config.log.error(config.saveFailedMessage, QString::fromUtf8(e.what()));
                // Read again, and spare those rows again, at the next write.
                if (readHere)
                    cacheInitialized = false;
                if (failed)
                    failed(e);
            }
        }
    };

    std::shared_ptr<State> m_state;
};

} // namespace czk
