#pragma once

#include "platform/async/SerialQueue.h"
#include "platform/log/Logger.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <mutex>
#include <optional>

namespace platform {

// The program's preferences: typed values under text keys in one JSON file.
//
// A value is one of seven kinds, held in a QVariant of one type each: bool, integer (qint64),
// double, text (QString), data (QByteArray), array (QVariantList) and dictionary
// (QVariantMap); arrays and dictionaries hold values of the same kinds. Other integer and
// floating types, QStringList and QVariantHash are accepted by set() and stored as their
// kind; anything else is refused. Every kind keeps its type across a write and a reload
// (1.0 stays a double, 2^63-1 stays exact).
//
// Registered defaults are the fallback of every read and are never written to the file.
//
// set() changes the value at once and writes the file later on a queue of its own, atomically
// (a temporary file renamed over the old one); several quick changes make one write. flush()
// waits for the file; the destructor flushes. A file that cannot be read as a store is renamed
// to "<file>.corrupt" and the store starts empty.
//
// Every member may be called from any thread. valueChanged is emitted on the thread that made
// the change, after the change is visible to readers.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // Opens the store kept in filePath (created on the first write, folders included).
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The program's own store, $XDG_CONFIG_HOME/Quorvel/defaults.json, opened on first use.
    static UserDefaults &standard();

    const QString &filePath() const { return m_filePath; }

    // Adds to the registered defaults (a key registered again takes the new value).
    void registerDefaults(const QVariantMap &defaults);

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant object(const QString &key) const;
    bool hasStoredValue(const QString &key) const;
    // A stored value or a registered default exists.
    bool contains(const QString &key) const;
    QStringList storedKeys() const;

    // false when missing; numbers are true when non-zero; texts "true", "yes" and "1" (any
    // case) are true.
    bool boolValue(const QString &key) const;
    // 0 when missing; doubles truncated (clamped to the 64-bit range, NaN is 0); numeric texts
    // parsed; bools 0 or 1.
    qint64 integer(const QString &key) const;
    // 0 when missing; integers and bools converted; numeric texts parsed.
    double doubleValue(const QString &key) const;
    // Texts as they are, numbers (bools included, as "1" and "0") as their decimal text.
    std::optional<QString> string(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QVariantList> array(const QString &key) const;
    std::optional<QVariantMap> dictionary(const QString &key) const;

    // Stores a value; an invalid QVariant removes the key. Returns false (and changes nothing)
    // for a value of a kind the store cannot keep.
    bool set(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // Blocks until every change made before the call is in the file.
    void flush();

signals:
    void valueChanged(const QString &key);

private:
    void load();
    void scheduleWrite();
    void writeSnapshot();

    QString m_filePath;
    Logger m_log;
    mutable std::mutex m_mutex;
    QVariantMap m_stored;
    QVariantMap m_registered;
    // A write is queued that has not yet taken its snapshot.
    bool m_writePending = false;
    // Last, so that it is stopped before the state its work reads.
    SerialQueue m_queue;
};

} // namespace platform
