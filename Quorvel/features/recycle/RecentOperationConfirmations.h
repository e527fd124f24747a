#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"

#include <QString>

#include <optional>

class QQuickItem;

namespace quorvel {

class RecentOperationsPageModel;

// The recent-operations page's confirmations: the one asked for (clear all, delete the selected
// records or one group's, switch the recording), its texts, and what confirming it runs on the
// log's model. One asks at a time; another asked meanwhile is dropped. Main thread.
class RecentOperationConfirmations {
public:
    enum class Pending { none, clearAll, deleteSelected, deleteGroup, toggleRecording };

    explicit RecentOperationConfirmations(RecentOperationsPageModel &page) : m_page(page) {}

    Pending pending() const { return m_pending; }
    // Asks in the window of the page `from` (an alert), whose answer confirms or cancels;
    // without an item it only waits for confirm or cancel.
    void ask(QQuickItem *from, Pending pending, std::optional<czk::RecentOperationGroup> group = std::nullopt);
    void confirm();
    void cancel() { set(Pending::none); }

    QString title() const;
    QString message() const;
    QString button() const;
    bool destructive() const;

private:
    void set(Pending pending, std::optional<czk::RecentOperationGroup> group = std::nullopt);

    RecentOperationsPageModel &m_page;
    Pending m_pending = Pending::none;
    std::optional<czk::RecentOperationGroup> m_group;
};

} // namespace quorvel
