#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>

namespace quorvel {

// The results of a pane's search: every item received (the pane shows a page or a window of
// them), the counts the service reported and the pane holds, the run in flight, and the id
// under which the screen keeps the results' scroll position. The pane decides when a run
// starts and whether its answer still applies. Main thread.
class FilesSearchResults : public QObject {
    Q_OBJECT

public:
    // The most results one run receives.
    static constexpr qint64 kMaxResults = 10000;

    explicit FilesSearchResults(QObject *parent = nullptr);

    // None before a run has answered.
    const std::optional<QList<czk::FileItem>> &items() const { return m_items; }
    void setItems(std::optional<QList<czk::FileItem>> items) { m_items = std::move(items); }
    // Orders the received items as the pane lists.
    void resort(bool folderPin, const czk::FileSort &sort);
    qint64 reportedCount() const { return m_reportedCount; }
    qint64 availableCount() const { return m_availableCount; }
    void setCounts(qint64 reported, qint64 available);
    // Fewer results held than the service found.
    bool isTruncated() const { return m_availableCount < m_reportedCount; }
    QUuid scrollID() const { return m_scrollID; }
    void setScrollID(QUuid id);

    // A run in place of the one in flight: the token its service call waits with, a child of
    // the pane's `lifetime`.
    platform::CancelToken begin(const platform::CancelToken &lifetime);
    // Cancels the run in flight.
    void cancel() { m_run.cancel(); }
    // Cancels the run in flight and forgets the results and their counts.
    void reset();

signals:
    void reportedCountChanged();
    void availableCountChanged();
    void scrollIDChanged();

private:
    std::optional<QList<czk::FileItem>> m_items;
    qint64 m_reportedCount = 0;
    qint64 m_availableCount = 0;
    QUuid m_scrollID = QUuid::createUuid();
    platform::CancelToken m_run;
};

} // namespace quorvel
