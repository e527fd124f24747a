/*
 * Keeps a task store in two SQLite tables: one row for each task's payload, and a meta row holding
 * the list order as a JSON array. Reads and commits on an object go through connection(), which
 * reuses the kept connection while its file is still the one at the path; the static forms build a
 * temporary one. SQLite errors that are checked become a TaskStoreError through
 * Connection::fail(), and on an object a failed call also drops the kept connection, so the next
 * call starts afresh.
 */
#include "CoreZarnKit/transfer/TaskStoreDatabase.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <cerrno>

#include <sys/stat.h>

namespace czk {

namespace {

constexpr int kBusyTimeoutMs = 5000;
const QByteArray kOrderKey = "order";

// The file at the path: device and inode, or nothing when there is none.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QByteArray &path)
{
    // Device and inode together tell a replaced file from the original even though the path is the
    // same. Any stat failure, not only a missing file, gives nothing.
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

} // namespace

class TaskStoreDatabase::Connection {
public:
    Connection(const QString &path, const TaskStoreNames &names) : m_path(QFile::encodeName(path))
    {
        const int opened = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        // SQLite normally hands back a handle even when opening fails, so a null one means there
        // is no connection to take a message from or to close.
        if (!m_db)
            throw TaskStoreError(AppLanguageBundle::localized(QStringLiteral("无法打开数据库")));
        // A constructor that throws runs no destructor: the handle is closed here.
        try {
            if (opened != SQLITE_OK)
                fail();
            // Set before the first statement, because switching the journal mode and creating
            // tables may already have to wait for another connection's lock.
            sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
            // Every commit is already synchronised in the log, which the next connection reads:
            // the copy into the database file on the close (two more syncs, which a program
            // that ends waits for) is left to the log's own checkpoints.
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            execute("PRAGMA journal_mode=WAL");
            // With a write-ahead log, FULL syncs the log at each commit, while NORMAL leaves
            // syncing to the checkpoints.
            execute(names.syncEveryCommit ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
            execute("CREATE TABLE IF NOT EXISTS " + names.taskTable.toUtf8() + "(id TEXT PRIMARY KEY NOT NULL, payload BLOB NOT NULL)");
            execute("CREATE TABLE IF NOT EXISTS " + names.metaTable.toUtf8() + "(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)");
            // Taken last: SQLite may put off creating a missing file until a statement needs it,
            // so an earlier stat could find nothing and isCurrent() would then stay false.
            m_identity = fileIdentity(m_path);
        } catch (...) {
            sqlite3_close_v2(m_db);
            throw;
        }
    }
    ~Connection() { sqlite3_close_v2(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Must run straight after the failing call, since a later call on the same handle can replace
    // the error. The message is copied into the exception, so it outlives the handle that the
    // constructor closes while unwinding.
    [[noreturn]] void fail() const
    {
        const int system = sqlite3_system_errno(m_db);
        // A full disk can also surface as a general I/O error, so the system error is checked too:
        // EDQUOT counts as full whatever SQLite's own code is.
        const bool full = sqlite3_errcode(m_db) == SQLITE_FULL || system == ENOSPC || system == EDQUOT;
        throw TaskStoreError(QString::fromUtf8(sqlite3_errmsg(m_db)), full);
    }

    void execute(const QByteArray &sql)
    {
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    sqlite3 *handle() const { return m_db; }
    // Whether the path still names the file this connection opened.
    bool isCurrent() const { return m_identity && fileIdentity(m_path) == m_identity; }

private:
    sqlite3 *m_db = nullptr;
    QByteArray m_path;
    std::optional<std::pair<dev_t, ino_t>> m_identity;
};

namespace {

using Connection = TaskStoreDatabase::Connection;

// Owns one prepared statement and finalizes it on scope exit. It holds a reference to its
// connection, so it must not outlive it.
class Statement {
public:
    Statement(Connection &connection, const QByteArray &sql) : m_connection(connection)
    {
        if (sqlite3_prepare_v2(connection.handle(), sql.constData(), -1, &m_statement, nullptr) != SQLITE_OK)
            connection.fail();
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // SQLite refuses new bindings on a statement that has been stepped and not reset, so a loop
    // calls this before binding each row.
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    void bindText(int index, const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local bytes are gone before the
        // statement is stepped.
        if (sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            m_connection.fail();
    }
    void bindBlob(int index, const QByteArray &bytes)
    {
        // A zero-length blob is still a blob, not NULL.
        if (sqlite3_bind_blob(m_statement, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT)
            != SQLITE_OK)
            m_connection.fail();
    }
    int step() { return sqlite3_step(m_statement); }
    void stepToCompletion()
    {
        if (step() != SQLITE_DONE)
            m_connection.fail();
    }
    QByteArray blob(int column) const
    {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        // Copies the bytes, because SQLite's pointer lasts only until the next step, reset or
        // finalize. A zero-length blob comes back as an empty array.
        return QByteArray(data, sqlite3_column_bytes(m_statement, column));
    }

private:
    Connection &m_connection;
    sqlite3_stmt *m_statement = nullptr;
};

// The value ["b","a"] gives b, then a. One element that is not a string, as in ["a",3], fails the
// whole value, because the library's type error is turned into a TaskStoreError like a parse
// error.
QStringList decodeOrder(const QByteArray &value)
{
    try {
        const auto json = nlohmann::json::parse(value.constData(), value.constData() + value.size());
        if (!json.is_array())
            throw TaskStoreError(QStringLiteral("order is not an array"));
        QStringList order;
        for (const auto &id : json)
            order << QString::fromStdString(id.get<std::string>());
        return order;
    } catch (const nlohmann::json::exception &e) {
        throw TaskStoreError(QString::fromUtf8(e.what()));
    }
}

std::optional<TaskStoreDatabase::Contents> readContents(Connection &connection, const TaskStoreNames &names)
{
    std::optional<QByteArray> order;
    {
        Statement select(connection, "SELECT value FROM " + names.metaTable.toUtf8() + " WHERE key = ?");
        select.bindText(1, QString::fromLatin1(kOrderKey));
        const int result = select.step();
        if (result == SQLITE_ROW) {
            const QByteArray value = select.blob(0);
            // An empty value counts as no order at all, whereas the text [] is a valid empty order
            // and the task rows are still read.
            if (!value.isEmpty())
                order = value;
        } else if (result != SQLITE_DONE && names.orderStepErrorFailsRead) {
            connection.fail();
        }
    }
    if (!order)
        return std::nullopt;
    TaskStoreDatabase::Contents contents;
    contents.order = decodeOrder(*order);
    Statement scan(connection, "SELECT payload FROM " + names.taskTable.toUtf8());
    while (scan.step() == SQLITE_ROW)
        contents.payloads << scan.blob(0);
    return contents;
}

void commitChange(Connection &connection, const TaskStoreNames &names, const TaskStoreDatabase::Commit &commit)
{
    // Takes the write lock up front, so waiting for another writer happens before any change. It
    // stands outside the try because a failure here leaves no transaction to roll back.
    connection.execute("BEGIN IMMEDIATE");
    try {
        if (commit.emptyTableFirst)
            connection.execute("DELETE FROM " + names.taskTable.toUtf8());
        // The steps run in a fixed order: a repeated id keeps its last payload, and an id both
        // written and deleted ends up deleted.
        if (!commit.writes.isEmpty()) {
            Statement insert(connection, "INSERT OR REPLACE INTO " + names.taskTable.toUtf8() + "(id, payload) VALUES(?, ?)");
            for (const auto &[id, payload] : commit.writes) {
                insert.reset();
                insert.bindText(1, id);
                insert.bindBlob(2, payload);
                insert.stepToCompletion();
            }
        }
        if (!commit.deletions.isEmpty()) {
            Statement remove(connection, "DELETE FROM " + names.taskTable.toUtf8() + " WHERE id = ?");
            for (const QString &id : commit.deletions) {
                remove.reset();
                remove.bindText(1, id);
                remove.stepToCompletion();
            }
        }
        if (commit.order) {
            Statement meta(connection, "INSERT OR REPLACE INTO " + names.metaTable.toUtf8() + "(key, value) VALUES(?, ?)");
            meta.bindText(1, QString::fromLatin1(kOrderKey));
            meta.bindBlob(2, *commit.order);
            meta.stepToCompletion();
        }
        connection.execute("COMMIT");
    } catch (...) {
        // Called directly rather than through execute(), so a failing rollback cannot replace the
        // error being rethrown. The statements above are already finalized by unwinding.
        sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

TaskStoreDatabase::TaskStoreDatabase(QString path, TaskStoreNames names) : m_path(std::move(path)), m_names(std::move(names)) {}

// Defined here because destroying the unique_ptr needs the complete Connection type, which the
// header only declares.
TaskStoreDatabase::~TaskStoreDatabase() = default;

void TaskStoreDatabase::close()
{
    m_connection.reset();
}

bool TaskStoreDatabase::lostFile() const
{
    return m_connection && !m_connection->isCurrent();
}

// If opening throws, m_connection stays empty and the next call tries again. The reference is
// valid until close() or the next replacement.
TaskStoreDatabase::Connection &TaskStoreDatabase::connection()
{
    if (m_connection && !m_connection->isCurrent())
        m_connection.reset();
    if (!m_connection)
        m_connection = std::make_unique<Connection>(m_path, m_names);
    return *m_connection;
}

std::optional<TaskStoreDatabase::Contents> TaskStoreDatabase::read()
{
    try {
        return readContents(connection(), m_names);
    } catch (...) {
        close();
        throw;
    }
}

void TaskStoreDatabase::commit(const Commit &commit)
{
    try {
        commitChange(connection(), m_names, commit);
    } catch (...) {
        close();
        throw;
    }
}

std::optional<TaskStoreDatabase::Contents> TaskStoreDatabase::read(const QString &path, const TaskStoreNames &names)
{
    Connection connection(path, names);
    return readContents(connection, names);
}

void TaskStoreDatabase::commit(const QString &path, const TaskStoreNames &names, const Commit &commit)
{
    Connection connection(path, names);
    commitChange(connection, names, commit);
}

} // namespace czk
