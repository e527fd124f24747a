/*
 * Opens its own SQLite connection to the database at a given path and reads or changes the task
 * and meta tables with plain SQL. The constructor creates both tables if they are absent, so a
 * test can seed rows before any store has used the file. Statements without results go through
 * exec, which turns an SQL error into a test failure; queries go through column, which order,
 * rowIds, payload and writes build on. Call countWrites before writes, because it creates the
 * table that writes reads.
 */
#pragma once

// A second connection to a transfer task store's database, for looking in and for setting
// traps, over the store's task and meta tables.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace quorvel::test {

class TaskStoreProbe {
public:
    // `prefix`: "download" or "upload" (the tables <prefix>_tasks and <prefix>_meta).
    TaskStoreProbe(const QString &path, const QByteArray &prefix)
        : m_tasks(prefix + "_tasks"), m_meta(prefix + "_meta")
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // A store may hold the lock on the same file, so a blocked statement retries for up to
        // 5000 ms before it gives up as busy.
        sqlite3_busy_timeout(m_db, 5000);
        exec("CREATE TABLE IF NOT EXISTS " + m_tasks + "(id TEXT PRIMARY KEY NOT NULL, payload BLOB NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS " + m_meta + "(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)");
    }
    ~TaskStoreProbe() { sqlite3_close_v2(m_db); }
    TaskStoreProbe(const TaskStoreProbe &) = delete;
    TaskStoreProbe &operator=(const TaskStoreProbe &) = delete;

    const QByteArray &taskTable() const { return m_tasks; }

    void exec(const QByteArray &sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql.toStdString() << ": " << (message ? message : "");
        // On success message is still null, which sqlite3_free accepts, so both outcomes share
        // this call.
        sqlite3_free(message);
    }
    QStringList column(const QByteArray &sql)
    {
        QStringList values;
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr);
        // Values are read as bytes with an explicit length, so the same loop serves TEXT ids and
        // BLOB payloads, which carry no terminator.
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(static_cast<const char *>(sqlite3_column_blob(statement, 0)), sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
        return values;
    }
    // With no such row the list is empty and value(0) gives a null string instead of failing.
    QString order() { return column("SELECT value FROM " + m_meta + " WHERE key = 'order'").value(0); }
    QStringList rowIds() { return column("SELECT id FROM " + m_tasks + " ORDER BY id"); }
    QString payload(const QString &id) { return column("SELECT payload FROM " + m_tasks + " WHERE id = '" + id.toUtf8() + "'").value(0); }
    void putRow(const QString &id, const std::string &payload)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO " + m_tasks + "(id, payload) VALUES(?, ?)", -1, &statement, nullptr);
        const QByteArray key = id.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes. Binding, unlike pasting into the SQL, also
        // lets a payload hold quotes or zero bytes.
        sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(statement, 2, payload.data(), int(payload.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    void setOrder(const QByteArray &json) { exec("INSERT OR REPLACE INTO " + m_meta + "(key, value) VALUES('order', '" + json + "')"); }
    // Counts every row the store writes from now on, per table.
    void countWrites()
    {
        exec("CREATE TABLE IF NOT EXISTS written(tbl TEXT)");
        // The triggers are part of the database, so inserts from other connections count too. A
        // row replaced by INSERT OR REPLACE counts as an insert.
        exec("CREATE TRIGGER IF NOT EXISTS task_written AFTER INSERT ON " + m_tasks + " BEGIN INSERT INTO written VALUES('task'); END");
        exec("CREATE TRIGGER IF NOT EXISTS meta_written AFTER INSERT ON " + m_meta + " BEGIN INSERT INTO written VALUES('meta'); END");
        // The table and triggers survive an earlier call, so clearing the rows restarts the count
        // at zero.
        exec("DELETE FROM written");
    }
    // Takes the labels the triggers write, 'task' or 'meta', not the prefixed table names.
    int writes(const char *table) { return int(column(QByteArray("SELECT tbl FROM written WHERE tbl = '") + table + "'").size()); }

private:
    QByteArray m_tasks;
    QByteArray m_meta;
    sqlite3 *m_db = nullptr;
};

} // namespace quorvel::test
