#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace quorvel {

// The connections a part of the file list screen keeps to the pane it shows (and to the pane's
// environment): all of them go when the part is given another pane, and when it goes.
class PaneConnections {
public:
    PaneConnections() = default;
    PaneConnections(const PaneConnections &) = delete;
    PaneConnections &operator=(const PaneConnections &) = delete;
    ~PaneConnections() { clear(); }

    PaneConnections &operator<<(QMetaObject::Connection connection)
    {
        m_connections << connection;
        return *this;
    }
    // Points `slot` at `pane`, dropping the old pane's connections; false (and nothing done)
    // when it already shows that pane.
    template<typename Pane>
    bool rebind(QPointer<Pane> &slot, Pane *pane)
    {
        if (slot == pane)
            return false;
        clear();
        slot = pane;
        return true;
    }
    void clear()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
    }

private:
    QList<QMetaObject::Connection> m_connections;
};

} // namespace quorvel
