#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace czk {

// What sets one transfer task store apart from another on disk and in its rules.
struct TaskStoreNames {
    // The database file and the legacy list file in the store directory.
    QString databaseFile;
    QString legacyFile;
    // The table of task rows (id, payload) and the meta table (key, value).
    QString taskTable;
    QString metaTable;
    // A full rewrite first empties the task table (otherwise rows of ids it does not know
    // stay).
    bool fullRewriteEmptiesTable = false;
    // An error while stepping the "order" query fails the read (otherwise it reads as a
    // database that is not set up).
    bool orderStepErrorFailsRead = false;
    // A commit returns once its log is on the disk. Otherwise it returns once the log has it
    // (which a program that ends abruptly keeps), and the owner syncs the log after (a machine
    // that goes down first may lose the last commits, never the database).
    bool syncEveryCommit = true;
};

// A failure of a store's database: SQLite's message for the connection, or "无法打开数据库"
// when no connection could be opened. Also the text of an "order" value that does not read.
class TaskStoreError : public std::runtime_error {
public:
    explicit TaskStoreError(const QString &message, bool diskFull = false)
        : std::runtime_error(message.toStdString()), m_message(message), m_diskFull(diskFull)
    {
    }
    const QString &message() const { return m_message; }
    // SQLite or the system said the disk (or the user's quota) is full.
    bool isDiskFull() const { return m_diskFull; }

private:
    QString m_message;
    bool m_diskFull = false;
};

// The SQLite side of a task store. A connection is opened read-write (created when missing,
// full-mutex, 5000 ms busy time-out, write-ahead log with full synchronisation, both tables
// created when missing). A store keeps its connection from one call to the next, each commit
// costing one synchronised append to the log; it opens a new one when the file at the path is
// no longer the one it opened (removed or replaced) and after a failed call. The static forms
// open a connection of their own and close it before returning. Throws TaskStoreError.
// Called on the store's queue only.
class TaskStoreDatabase {
public:
    struct Contents {
        // The ids of the list, in order.
        QStringList order;
        // Every task row's payload, in the order of the scan.
        QList<QByteArray> payloads;
    };

    struct Commit {
        bool emptyTableFirst = false;
        // (id, payload) rows to insert or replace, in order.
        QList<std::pair<QString, QByteArray>> writes;
        QStringList deletions;
        // The order value to write, when it changed.
        std::optional<QByteArray> order;
    };

    TaskStoreDatabase(QString path, TaskStoreNames names);
    ~TaskStoreDatabase();
    TaskStoreDatabase(const TaskStoreDatabase &) = delete;
    TaskStoreDatabase &operator=(const TaskStoreDatabase &) = delete;

    // The order and the task rows; nothing when the database is not set up (no "order" row).
    // An error stepping the task scan ends the scan with the rows read so far.
    std::optional<Contents> read();
    // Writes everything in one immediate transaction, rolled back on any failure.
    void commit(const Commit &commit);
    // Lets the kept connection go (the next call opens one).
    void close();
    // Whether a connection is kept whose file the path no longer names (removed or replaced
    // since): what was written through it is not in the file at the path.
    bool lostFile() const;

    static std::optional<Contents> read(const QString &path, const TaskStoreNames &names);
    static void commit(const QString &path, const TaskStoreNames &names, const Commit &commit);

    class Connection;

private:
    Connection &connection();

    QString m_path;
    TaskStoreNames m_names;
    std::unique_ptr<Connection> m_connection;
};

} // namespace czk
