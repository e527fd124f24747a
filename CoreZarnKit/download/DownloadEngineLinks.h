/*
 * Carries each request that one download part makes of another to the engine member that handles
 * it. Almost every method is a single forwarding call made on the spot, and the object holds no
 * state besides its reference to the engine. Task changes and saves go to m_book, retries and
 * failures to m_failures, requests to m_transfers, and signals are emitted on the engine itself. A
 * few methods touch two or more members, and there the order of calls is part of the operation.
 * Where several Hosts declare the same signature, the one override here answers for all of them.
 */
#pragma once

#include "CoreZarnKit/download/DownloadEngine.h"

namespace czk {

// The download engine's side of its parts' Hosts: each operation a part asks for, carried out
// by the part that owns what it touches (or by the engine's queue). The parts know one another
// only through these operations. Main thread.
class DownloadEngineLinks final : public DownloadSpeeds::Host,
                                  public DownloadCDNCircuits::Host,
                                  public DownloadRateLimit::Host,
                                  public DownloadCompletion::Host,
                                  public DownloadAddresses::Host,
                                  public DownloadAddressRefresh::Host,
                                  public DownloadFailures::Host,
                                  public DownloadLiveCounts::Host,
                                  public DownloadSegmentFlows::Host,
                                  public DownloadTailRescue::Host,
                                  public DownloadSegmentTransfers::Host {
public:
    using PendingFailure = DownloadFailures::PendingFailure;
    using Requests = QHash<QString, std::shared_ptr<DownloadSegmentRequest>>;

    // Only binds the reference and reads nothing through it, so the links can be built before the
    // engine's parts are. The engine has to outlive this object.
    explicit DownloadEngineLinks(DownloadEngine &engine) : m_engine(engine) {}

    // ---- the task list

    const DownloadTaskBook &book() const override { return m_engine.m_book; }
    // book() gives out a const view, so a part that wants to alter a task comes through this call
    // or one of the narrower ones below.
    void updateTask(const QString &id, const std::function<void(DownloadTaskState &)> &change) override
    {
        m_engine.m_book.updateTask(id, change);
    }
    // Takes a position in the task list instead of an id, so the index must be fresh: an insertion
    // or removal since it was looked up would make it point at another task.
    void changeTask(qsizetype index, const std::function<void(DownloadTaskState &)> &change) override
    {
        m_engine.m_book.changeTask(index, change);
    }
    void appendSegment(const QString &id, const DownloadSegment &segment) override
    {
        m_engine.m_book.appendSegment(id, segment);
    }
    // The optional is passed on as it is, which keeps a task without a segment list distinct from
    // one whose list is empty.
    void setSegments(const QString &id, const std::optional<QList<DownloadSegment>> &segments) override
    {
        m_engine.m_book.setSegments(id, segments);
    }
    void setFinalSize(const QString &id, qint64 size) override { m_engine.m_book.setFinalSize(id, size); }
    void adoptContentLength(const QString &id, qint64 totalBytes, qint64 segmentIndex) override
    {
        m_engine.m_book.adoptContentLength(id, totalBytes, segmentIndex);
    }
    void clearSegments(const QString &id) override { m_engine.m_book.clearSegments(id); }
    void collapseToOneSegment(const QString &id, qint64 totalBytes, qint64 received) override
    {
        m_engine.m_book.collapseToOneSegment(id, totalBytes, received);
    }
    void restartWholeFile(const QString &id, qint64 totalBytes, qint64 received) override
    {
        m_engine.m_book.restartWholeFile(id, totalBytes, received);
    }
    // The caller words the message here, while failTaskWithConnectionError hands over the
    // exception and leaves the wording to the book.
    void failTask(const QString &id, const UserText &message) override { m_engine.m_book.failTask(id, message); }
    void failTaskWithConnectionError(const QString &id, const std::exception &error) override
    {
        m_engine.m_book.failTaskWithConnectionError(id, error);
    }
    void schedulePersist() override { m_engine.m_book.schedulePersist(); }
    void persistNow() override { m_engine.m_book.persistNow(); }
    void saveNowInPlaceOfPending() override { m_engine.m_book.saveNowInPlaceOfPending(); }
    void sortWaitingList() override { m_engine.m_book.sortWaitingListIfDirty(); }
    void resetPartSync(const QString &id) override { m_engine.m_book.partSyncs().reset(id); }
    void forgetPartSync(const QString &id) override { m_engine.m_book.partSyncs().forget(id); }
    // The writer travels as a shared pointer, so it can be kept beyond this call even if the
    // request that wrote the bytes lets go of it.
    void notePartWrite(const QString &id, const std::shared_ptr<DownloadPartWriter> &writer) override
    {
        m_engine.m_book.partSyncs().note(id, writer);
    }

    // ---- the engine's queue, hooks and signals

    void pump() override { m_engine.pump(); }
    bool isTerminating() const override { return m_engine.m_isTerminating; }
    qint64 maxConcurrent() const override { return m_engine.m_maxConcurrent; }
    // Draws through the engine's source at every call, so a caller that needs the same number
    // twice has to keep it.
    double randomUnit() const override { return m_engine.m_random(); }
    void startTask(const DownloadTaskState &task) override { m_engine.startTask(task); }
    // The list comes by value and is moved on, so a caller that has finished with its own can move
    // it in and avoid a copy.
    void planTransfer(const QString &id, const DownloadActiveAddress &active, qint64 size,
                      QList<DownloadSegment> segments) override
    {
        m_engine.planTransfer(id, active, size, std::move(segments));
    }
    void forgetTransferState(const QString &id) override { m_engine.forgetTransferState(id); }
    // The hook is optional, and with none set the call does nothing. When set, it runs to its end
    // before the caller goes on, so the caller's state should be settled by then.
    void notifyCompleted(const DownloadTaskState &task) override
    {
        if (m_engine.m_onCompleted)
            m_engine.m_onCompleted(task);
    }
    DownloadService &downloadService() override { return m_engine.m_downloadService; }
    // Edits the caller's request in place, so it has to come before the request is copied or sent.
    void applyHeaders(URLRequest &request, const std::map<QString, QString> &cookies) override
    {
        m_engine.m_downloadService.applyHeaders(request, cookies);
    }
    // This class declares no signals of its own, so listeners connect to the engine whichever part
    // made the change. Directly connected slots run before the emit returns and can call back in,
    // so a part should finish its own update first.
    void announceChange() override { emit m_engine.changed(); }
    void announceSpeeds() override { emit m_engine.speedsChanged(); }
    void announceTotalSpeed() override { emit m_engine.totalSpeedChanged(); }

    // ---- the failures

    void appendRetryTrace(const QString &entry, const QString &id) override
    {
        m_engine.m_failures.appendRetryTrace(entry, id);
    }
    double backoffDelay(qint64 attempt) const override { return m_engine.m_failures.backoffDelay(attempt); }
    void failTransfer(const QString &id, const PendingFailure &failure, const UserText &message) override
    {
        m_engine.m_failures.failTransfer(id, failure, message);
    }
    void restartAfterDelay(const QString &id, double delay) override
    {
        m_engine.m_failures.restartAfterDelay(id, delay);
    }
    void setPendingFailure(const QString &id, const PendingFailure &failure) override
    {
        m_engine.m_failures.setPendingFailure(id, failure);
    }
    bool isRetryPending(const QString &id) const override { return m_engine.m_failures.isRetryPending(id); }
    void setRetryPending(const QString &id) override { m_engine.m_failures.setRetryPending(id); }
    bool takeIntegrityRefetch(const QString &id) override { return m_engine.m_failures.takeIntegrityRefetch(id); }
    // Operations on one segment's request take its key, those on a whole download take the task
    // id. Both are plain QString, so the compiler will not notice one passed for the other.
    std::pair<bool, qint64> retrySegment(const QString &key, const QString &traceEntry,
                                         std::optional<double> retryAfter, bool servedAround) override
    {
        return m_engine.m_failures.retrySegment(key, traceEntry, retryAfter, servedAround);
    }
    std::optional<QString> takeUpWaitingSegment(const QString &id) override
    {
        return m_engine.m_failures.takeUpWaitingSegment(id);
    }
    // This and hasSegmentRetryDue are const queries, whereas takeUpWaitingSegment is not const and
    // is the call to use when the caller means to act on the segment.
    QStringList segmentRetriesDue(const QString &id) const override
    {
        return m_engine.m_failures.segmentRetriesDue(id);
    }
    bool hasSegmentRetryDue(const QString &id) const override { return m_engine.m_failures.hasSegmentRetryDue(id); }
    void dropSegmentRetry(const QString &key) override { m_engine.m_failures.dropSegmentRetry(key); }
    void cancelSegmentRetries(const QString &id) override { m_engine.m_failures.cancelSegmentRetries(id); }
    void noteRangeFinished(const QString &id) override { m_engine.m_failures.noteRangeFinished(id); }
    void noteRedirect(const QString &id) override { m_engine.m_failures.noteRedirect(id); }
    void noteSegmentAccepted(const QString &id) override { m_engine.m_failures.noteSegmentAccepted(id); }
    void handleSegmentHTTPFailure(const QString &key, const platform::HttpResponse &response,
                                  const URLRequest &request) override
    {
        m_engine.m_failures.handleSegmentHTTPFailure(key, response, request);
    }
    void handleTransportFailure(const QString &key, const std::exception_ptr &error) override
    {
        m_engine.m_failures.handleTransportFailure(key, error);
    }
    void handleRangeNotSatisfiable(const QString &id, const QString &partialPath) override
    {
        m_engine.m_failures.handleRangeNotSatisfiable(id, partialPath);
    }
    void restartIgnoringRange(const QString &id) override { m_engine.m_failures.restartIgnoringRange(id); }
    // Spans four members of the engine. The transfers stop first, so that requests from the old
    // attempt are not left at work on a file being given up. The tail splits go next, since they
    // belong to that attempt's segments. pump comes last, so the queue looks at the task only
    // after its state has been reset.
    void startOverInOwnFile(const QString &id) override
    {
        m_engine.m_transfers.stopTransfers(id);
        m_engine.m_tailRescue.forgetTailSplits(id);
        m_engine.m_partialFileMaking.startOver(id);
        m_engine.pump();
    }

    // ---- the addresses and the CDN circuits

    void forgetCachedAddress(const QString &id) override { m_engine.m_addresses.forgetAddress(id); }
    // Clears both holders of an address, the transfers and m_addresses. forgetCachedAddress clears
    // the second alone and leaves the transfers with the address they are using.
    void forgetAddresses(const QString &id) override
    {
        m_engine.m_transfers.forgetAddress(id);
        m_engine.m_addresses.forgetAddress(id);
    }
    void noteNeedsRecovery(const QString &id) override { m_engine.m_addresses.noteNeedsRecovery(id); }
    // A reference to the part's own set, not a copy. Take a copy before looping over it with calls
    // that could add or remove ids.
    const QSet<QString> &pendingAddressIds() const override { return m_engine.m_addresses.pendingAddressIds(); }
    void scheduleAddressRefresh(const QString &id, const std::optional<DownloadActiveAddress> &active) override
    {
        m_engine.m_addressRefresh.schedule(id, active);
    }
    void cancelAddressRefresh(const QString &id) override { m_engine.m_addressRefresh.cancel(id); }
    // Derived from the cooldowns at the engine's current time, not from a stored flag, so the
    // answer can change merely because time passes. Ask again instead of keeping it.
    bool anyCircuitOpen() const override
    {
        return m_engine.m_cdnCircuits.longestCDNCooldown(m_engine.now()).has_value();
    }
    // Not a coroutine itself: it hands back the task made by the circuits, and the caller awaits
    // that one directly.
    QCoro::Task<void> waitForCDNCircuit(const QString &taskId) override
    {
        return m_engine.m_cdnCircuits.waitForCDNCircuit(taskId);
    }
    std::optional<double> recordCDN403(const QString &host, const QString &taskId) override
    {
        return m_engine.m_cdnCircuits.recordCDN403(host, taskId);
    }
    void resetCDNCircuit(const QString &host) override { m_engine.m_cdnCircuits.resetCDNCircuit(host); }

    // ---- the completion, the speed limit and the speeds

    void beginCompletion(const QString &id) override { m_engine.m_completion.beginCompletion(id); }
    void cancelCheck(const QString &id) override { m_engine.m_completion.cancelCheck(id); }
    // Looks at the setting alone: a limit of 0 means unlimited and answers false, 500000 answers
    // true. isHoldingBack and speedLimitBinds put their own questions to the rate limit and can
    // answer differently while a limit is set.
    bool isSpeedLimited() const override { return m_engine.m_rateLimit.limitBytesPerSec() > 0; }
    bool isHoldingBack() const override { return m_engine.m_rateLimit.isHoldingBack(); }
    bool heldBackSince(const QDateTime &since) const override { return m_engine.m_rateLimit.heldBackSince(since); }
    bool speedLimitBinds() const override { return m_engine.m_rateLimit.binds(); }
    // Parts should take their times from here and not from the system clock, because times noted
    // by different parts are compared, as heldBackSince does with the caller's moment.
    QDateTime now() const override { return m_engine.now(); }
    // Shared ownership lets a request go on using the gate it holds even if the rate limit has
    // since switched to another.
    std::shared_ptr<TransferRateGate> rateGate() const override { return m_engine.m_rateLimit.gate(); }
    void throttle(qint64 bytes) override { m_engine.m_rateLimit.throttle(bytes); }
    void noteHeldBySpeedLimit(const QString &key) override { m_engine.m_rateLimit.noteHeld(key); }
    void forgetHeldRequest(const QString &key) override { m_engine.m_rateLimit.forget(key); }
    void setPromptData(bool prompt) override
    {
        // Without a session there is nothing to set, and the wish is not remembered here, so a
        // session made later does not learn of it from this call.
        if (m_engine.m_transfers.hasSession())
            m_engine.m_transfers.session().setPromptData(prompt);
    }
    qint64 rate(const QString &key) const override { return m_engine.m_speeds.rate(key); }
    bool dropRate(const QString &key) override { return m_engine.m_speeds.dropRate(key); }
    void addBytes(const QString &id, const std::optional<QString> &groupId, qint64 bytes) override
    {
        m_engine.m_speeds.addBytes(id, groupId, bytes);
    }
    void resetTracking(const QString &id, bool dropBaseline) override
    {
        m_engine.m_speeds.resetTracking(id, dropBaseline);
    }

    // ---- the segment transfers and their flows

    const Requests &requests() const override { return m_engine.m_transfers.requests(); }
    bool isAnswered(const QString &key) const override { return m_engine.m_transfers.isAnswered(key); }
    // Answers a copy, so what the caller holds stays unchanged when the transfers later drop or
    // replace the address.
    std::optional<DownloadActiveAddress> activeDownload(const QString &id) const override
    {
        return m_engine.m_transfers.activeDownload(id);
    }
    qint64 acceptedSegmentCount(const QString &id) const override
    {
        return m_engine.m_transfers.acceptedSegmentCount(id);
    }
    double responseLatency(const QString &id) const override { return m_engine.m_transfers.responseLatency(id); }
    void closeRequest(const QString &key) override { m_engine.m_transfers.closeRequest(key); }
    void shortenRequest(const QString &key, qint64 limit) override { m_engine.m_transfers.shortenRequest(key, limit); }
    // Asks for the queueing only; drainPendingSegmentStarts is a separate operation that a part
    // requests itself.
    void queueSegmentStarts(const QString &taskId, const QList<DownloadSegment> &segments, const QUrl &url,
                            const std::map<QString, QString> &cookies) override
    {
        m_engine.m_transfers.queueSegmentStarts(taskId, segments, url, cookies);
    }
    void drainPendingSegmentStarts() override { m_engine.m_transfers.drainPendingSegmentStarts(); }
    void fillFreeConnections(const QString &taskId) override { m_engine.m_transfers.fillFreeConnections(taskId); }
    void stopStalledRequest(const QString &key) override { m_engine.m_transfers.stopStalledRequest(key); }
    void endSegmentRequest(const QString &key) override { m_engine.m_transfers.endSegmentRequest(key); }
    void retrySegmentRequest(const QString &key) override { m_engine.m_transfers.retrySegmentRequest(key); }
    void stopTransfers(const QString &id) override { m_engine.m_transfers.stopTransfers(id); }
    // What is known about a plan sits in two places, the tail rescue and the limits kept by the
    // transfers, and both have to be cleared together or the next plan would start with half of
    // the old one. Running requests and the segment list have their own operations, stopTransfers
    // and clearSegments.
    void forgetPlan(const QString &id) override
    {
        m_engine.m_tailRescue.forgetTask(id);
        m_engine.m_transfers.limits().forgetLink(id);
    }
    void dropSegmentStarts(const QString &taskId) override { m_engine.m_transfers.dropSegmentStarts(taskId); }

    // ---- the live counts and the tail rescue

    bool hasWrittenBytes(const QString &id) const override { return m_engine.m_liveCounts.hasWrittenBytes(id); }
    qint64 liveReceived(const QString &key, qint64 fallback) const override
    {
        return m_engine.m_liveCounts.received(key, fallback);
    }
    void noteLiveReceived(const QString &key, qint64 received) override
    {
        m_engine.m_liveCounts.noteReceived(key, received);
    }
    // Addresses the segment by task id and index, unlike noteLiveReceived above, which takes the
    // key of its request.
    void setSegmentReceived(const QString &id, qint64 index, qint64 received) override
    {
        m_engine.m_liveCounts.setSegmentReceived(id, index, received);
    }
    // Live counts are held apart from the task list, so whoever needs current numbers in the list
    // has to fold first, as persistNow does before it saves.
    void foldLiveProgress() override { m_engine.m_liveCounts.fold(); }
    void forgetLiveCounts(const QString &id) override { m_engine.m_liveCounts.forgetTask(id); }
    // Ends in the same forgetTask call as forgetLiveCounts, so the two must be changed together to
    // stay alike. forgetLiveCount below takes a key and drops a single count.
    void dropLiveCounts(const QString &id) override { m_engine.m_liveCounts.forgetTask(id); }
    void forgetLiveCount(const QString &key) override { m_engine.m_liveCounts.forget(key); }
    bool isSegmentComplete(const QString &id, qint64 index) const override
    {
        return m_engine.m_liveCounts.isSegmentComplete(id, index);
    }
    // Judges the list it is given, so the caller decides which segments count; the task id is
    // needed besides to find their live counts.
    bool allSegmentsComplete(const QList<DownloadSegment> &segments, const QString &taskId) const override
    {
        return m_engine.m_liveCounts.allSegmentsComplete(segments, taskId);
    }
    bool rescueTail(const QString &taskId) override { return m_engine.m_tailRescue.rescueTail(taskId); }
    bool isSingleStream(const QString &id) const override { return m_engine.m_tailRescue.isSingleStream(id); }
    void useSingleStream(const QString &id) override { m_engine.m_tailRescue.useSingleStream(id); }
    // One check covers two concerns. The flows go first, and the transfers look for lost partial
    // files only after that has returned, so they see the requests as the flow check left them.
    void checkSegmentFlows() override
    {
        m_engine.m_flows.check();
        m_engine.m_transfers.failLostPartialFiles();
    }
    void noteFlowBytes(const QString &taskId, qint64 bytes) override { m_engine.m_flows.noteBytes(taskId, bytes); }
    void forgetRequestFlow(const QString &key) override { m_engine.m_flows.forgetRequest(key); }
    void forgetTaskFlows(const QString &taskId) override { m_engine.m_flows.forgetTask(taskId); }
    // Only proposes: no value means there is no split to make, and a returned split is a copy that
    // the caller carries out itself.
    std::optional<DownloadBlockPlanner::Split>
    slowSegmentTakeOver(const QString &taskId, const QList<DownloadBlockPlanner::Candidate> &candidates,
                        const std::map<qint64, qint64> &salvage) const override
    {
        return m_engine.m_flows.slowSegmentTakeOver(taskId, candidates, salvage);
    }

private:
    // A const method does not make the object behind a reference const, so the const overrides
    // above could still change the engine without the compiler objecting. Keeping them free of
    // side effects is up to whoever edits them.
    DownloadEngine &m_engine;
};

} // namespace czk
