#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace czk {

// How many connections the download engine's transfers may open: the number the settings ask
// for, the budget the service gives the user across every task, and the limit it gives each
// task's link. Main thread.
class DownloadConnectionLimits {
public:
    DownloadConnectionLimits(qint64 connections, qint64 userBudget);

    qint64 connections() const { return m_connections; }
    void setConnections(qint64 count) { m_connections = count; }
    // Connections across every task the service allows the user now.
    qint64 userBudget() const { return m_userBudget; }
    // The limits the service gave with a task's address.
    void adopt(const QString &id, qint64 perUser, qint64 perLink);
    void forgetLink(const QString &id) { m_perLink.remove(id); }
    std::optional<qint64> perLink(const QString &id) const;
    // The connections of one task: the settings' number within its link's limit, never fewer
    // than one nor more than the engine opens for one file.
    qint64 forTask(const QString &id) const;
    // Every link forgotten, and the user's budget back at its default (another user's queue).
    void clear();

private:
    friend struct DownloadEngineProbe;

    qint64 m_connections;
    qint64 m_defaultUserBudget;
    qint64 m_userBudget;
    QHash<QString, qint64> m_perLink;
};

} // namespace czk
