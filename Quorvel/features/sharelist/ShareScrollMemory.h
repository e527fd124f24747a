#pragma once

#include "Quorvel/foundation/components/ScrollTarget.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqml.h>

#include <chrono>
#include <memory>

namespace quorvel {

// Keeps the share-link list at the place the user left it across reloads (every operation on
// a link ends with one): the offset the list reports is remembered, captured again when a
// reload starts, and put back once the reload has ended, in two passes: on the next turn of the
// event loop, then `settleDelay` later, when the second pass also remembers where the list
// really got to (a shorter list cannot go as far). Reports during a pending restore are
// ignored. Queued passes hold the memory and the list weakly. Main thread.
class ShareScrollMemory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share-link page")
public:
    explicit ShareScrollMemory(QObject *parent = nullptr) : QObject(parent) {}

    double offset() const { return m_offset; }
    bool pendingRestore() const { return m_pendingRestore; }
    bool isLoading() const { return m_isLoading; }
    std::chrono::milliseconds settleDelay{150};

    // The list reported its offset.
    Q_INVOKABLE void noteOffset(double y);
    // The list to keep in place (its Flickable); a new one gets any restore still pending.
    Q_INVOKABLE void attachList(QQuickItem *flickable);
    void attach(std::shared_ptr<ScrollTarget> target);
    void beginLoading();
    void endLoading();

private:
    void scheduleRestore();
    void scheduleSettleRestore(const std::shared_ptr<ScrollTarget> &target);
    // A pass: the remembered offset put back on the list when it is still the one attached, a
    // restore is pending and no load runs; that list, or none.
    std::shared_ptr<ScrollTarget> restorePass(const std::weak_ptr<ScrollTarget> &view);

    std::weak_ptr<ScrollTarget> m_scrollView;
    // Keeps the list's target alive while that list exists.
    std::shared_ptr<ScrollTarget> m_attached;
    double m_offset = 0;
    bool m_pendingRestore = false;
    bool m_isLoading = false;
    bool m_restoreScheduled = false;
    bool m_settleRestoreScheduled = false;
};

} // namespace quorvel
