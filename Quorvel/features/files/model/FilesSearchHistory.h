#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class UserDefaults;
} // namespace platform

namespace quorvel {

// The keywords a user searched for, newest first and each once, kept per user in the
// defaults. Main thread.
class FilesSearchHistory : public QObject {
    Q_OBJECT

public:
    static constexpr int kLimit = 20;

    // `store` answers the defaults (none: the list is kept in memory only) and `key` the
    // signed-in user's key; both are asked at each change.
    FilesSearchHistory(std::function<platform::UserDefaults *()> store, std::function<QString()> key,
                       QObject *parent = nullptr);

    const QStringList &keywords() const { return m_keywords; }
    // Reads the user's stored list.
    void load();
    // Puts the keyword first; the oldest past kLimit go.
    void record(const QString &keyword);
    void clear();
    void remove(const QString &keyword);

signals:
    void changed();

private:
    void publish(QStringList keywords);
    void save();

    std::function<platform::UserDefaults *()> m_store;
    std::function<QString()> m_key;
    QStringList m_keywords;
};

} // namespace quorvel
